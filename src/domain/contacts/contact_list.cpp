#include "domain/contacts/contact_list.h"

#include <cstring>
#include <new>

#include "platform/platform.h"

ContactList::~ContactList() { release_list(*this); }

LoggedContact* obtain_contact(ContactList& list) {
  void* block = list.memory.obtain_block(sizeof(LoggedContact));
  return block == nullptr ? nullptr : new (block) LoggedContact();
}

void release_contact(ContactList& list, LoggedContact* c) {
  if (c == nullptr) return;
  c->~LoggedContact();
  list.memory.release_block(c);
}

LoggedContact* store_contact(ContactList& list, LoggedContact* contact, LoggedContact* head) {
  ++list.length_;
  if (list.newest == nullptr) {
    contact->newer = nullptr;
    contact->older = nullptr;
    list.newest = contact;
    return contact;
  }
  LoggedContact* tail = head;
  while (tail->newer != nullptr) tail = tail->newer;
  tail->newer = contact;
  contact->newer = nullptr;
  contact->older = tail;
  list.newest = contact;
  return list.oldest;
}

LoggedContact* find_call(ContactList& list, const char* call) {
  list.found_index = 0;
  for (LoggedContact* c = list.oldest; c != nullptr; c = c->newer) {
    if (std::strcmp(c->CALL, call) == 0) return c;
    ++list.found_index;
  }
  return nullptr;
}

void unlink_contact(ContactList& list, LoggedContact* c) {
  --list.length_;
  if (c->older != nullptr)
    c->older->newer = c->newer;
  else
    list.oldest = c->newer;
  if (c->newer != nullptr)
    c->newer->older = c->older;
  else
    list.newest = c->older;
  c->newer = nullptr;
  c->older = nullptr;
}

void remove_contact(ContactList& list, LoggedContact* c) {
  unlink_contact(list, c);
  release_contact(list, c);
}

void insert_before(ContactList& list, LoggedContact* next, LoggedContact* c) {
  if (next == nullptr) {
    append_at_tail(list, c);
    return;
  }
  ++list.length_;
  c->newer = next;
  c->older = next->older;
  if (next->older != nullptr)
    next->older->newer = c;
  else
    list.oldest = c;
  next->older = c;
}

LoggedContact* contact_near(const ContactList& list, int index) {
  const int length = list.counted();
  if (index < 0 || index >= length) return nullptr;
  if (index < length / 2) return contact_at(list, static_cast<uint32_t>(index));
  LoggedContact* c = list.newest;
  for (int i = length - 1; i > index && c != nullptr; --i) c = c->older;
  return c;
}

void delete_call(ContactList& list, const char* call) {
  LoggedContact* c = find_call(list, call);
  if (c == nullptr) return;
  remove_contact(list, c);
}

void append_at_tail(ContactList& list, LoggedContact* c) {
  ++list.length_;
  c->newer = nullptr;
  c->older = list.newest;
  if (list.newest != nullptr)
    list.newest->newer = c;
  else
    list.oldest = c;
  list.newest = c;
}

void remove_last(ContactList& list) {
  if (list.newest != nullptr) remove_contact(list, list.newest);
}

void release_list(ContactList& list) {
  LoggedContact* c = list.oldest;
  while (c != nullptr) {
    LoggedContact* next = c->newer;
    release_contact(list, c);
    c = next;
  }
  list.oldest = list.newest = nullptr;
  list.length_ = 0;
}

LoggedContact* contact_at(const ContactList& list, uint32_t index) {
  LoggedContact* c = list.oldest;
  for (uint32_t i = 0; c != nullptr && i < index; ++i) c = c->newer;
  return c;
}

int position_of(const ContactList& list, const LoggedContact& c) {
  int position = 0;
  for (const LoggedContact* p = list.oldest; p != nullptr && p != &c; p = p->newer) ++position;
  return position;
}
