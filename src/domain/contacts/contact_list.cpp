#include "domain/contacts/contact_list.h"

#include <cstring>
#include <new>

#include "platform/platform.h"

ContactList::~ContactList() { release_list(*this); }

CONTACT* obtain_contact(ContactList& list) {
  void* block = list.memory.obtain_block(sizeof(CONTACT));
  return block == nullptr ? nullptr : new (block) CONTACT();
}

void release_contact(ContactList& list, CONTACT* c) {
  if (c == nullptr) return;
  c->~CONTACT();
  list.memory.release_block(c);
}

CONTACT* DLS_STORE(ContactList& list, CONTACT* I, CONTACT* TOP) {
  if (list.LAST == nullptr) {
    I->NEXT = nullptr;
    I->PRIOR = nullptr;
    list.LAST = I;
    return I;
  }
  CONTACT* tail = TOP;
  while (tail->NEXT != nullptr) tail = tail->NEXT;
  tail->NEXT = I;
  I->NEXT = nullptr;
  I->PRIOR = tail;
  list.LAST = I;
  return list.START;
}

CONTACT* FIND(ContactList& list, const char* CALL) {
  list.Z = 0;
  for (CONTACT* c = list.START; c != nullptr; c = c->NEXT) {
    if (std::strcmp(c->CALL, CALL) == 0) return c;
    ++list.Z;
  }
  return nullptr;
}

void unlink_contact(ContactList& list, CONTACT* c) {
  if (c->PRIOR != nullptr)
    c->PRIOR->NEXT = c->NEXT;
  else
    list.START = c->NEXT;
  if (c->NEXT != nullptr)
    c->NEXT->PRIOR = c->PRIOR;
  else
    list.LAST = c->PRIOR;
  c->NEXT = nullptr;
  c->PRIOR = nullptr;
}

void remove_contact(ContactList& list, CONTACT* c) {
  unlink_contact(list, c);
  release_contact(list, c);
}

void insert_before(ContactList& list, CONTACT* next, CONTACT* c) {
  if (next == nullptr) {
    append_at_tail(list, c);
    return;
  }
  c->NEXT = next;
  c->PRIOR = next->PRIOR;
  if (next->PRIOR != nullptr)
    next->PRIOR->NEXT = c;
  else
    list.START = c;
  next->PRIOR = c;
}

CONTACT* contact_near(const ContactList& list, int length, int index) {
  if (index < 0 || index >= length) return nullptr;
  if (index < length / 2) return contact_at(list, static_cast<uint32_t>(index));
  CONTACT* c = list.LAST;
  for (int i = length - 1; i > index && c != nullptr; --i) c = c->PRIOR;
  return c;
}

void DELETE(ContactList& list, const char* CALL) {
  CONTACT* c = FIND(list, CALL);
  if (c == nullptr) return;
  remove_contact(list, c);
  --list.NUMREC;
}

void append_at_tail(ContactList& list, CONTACT* c) {
  c->NEXT = nullptr;
  c->PRIOR = list.LAST;
  if (list.LAST != nullptr)
    list.LAST->NEXT = c;
  else
    list.START = c;
  list.LAST = c;
}

void remove_last(ContactList& list) {
  if (list.LAST != nullptr) remove_contact(list, list.LAST);
}

void release_list(ContactList& list) {
  CONTACT* c = list.START;
  while (c != nullptr) {
    CONTACT* next = c->NEXT;
    release_contact(list, c);
    c = next;
  }
  list.START = list.LAST = nullptr;
}

int list_length(const ContactList& list) {
  int count = 0;
  for (const CONTACT* c = list.START; c != nullptr; c = c->NEXT) ++count;
  return count;
}

CONTACT* contact_at(const ContactList& list, uint32_t index) {
  CONTACT* c = list.START;
  for (uint32_t i = 0; c != nullptr && i < index; ++i) c = c->NEXT;
  return c;
}

int position_of(const ContactList& list, const CONTACT& c) {
  int position = 0;
  for (const CONTACT* p = list.START; p != nullptr && p != &c; p = p->NEXT) ++position;
  return position;
}
