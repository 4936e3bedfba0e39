#include "domain/contacts/contact_list.h"

#include <cstring>

#include "base/text.h"
#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/state.h"

void BLDDBASE(State& s) {
  s.entry.INFO = s.platform.obtain_contact();
  if (s.entry.INFO == nullptr) {
    MSG2SCR(s, "out of mem", 112, s.form.FIELD[F_CALL].VSX, s.form.FIELD[F_CALL].VSY);
    return;
  }
  CONTACT& c = *s.entry.INFO;
  std::memset(&c, 0, sizeof c);
  copy_text(c.LOGGER, s.form.FIELD[F_LOGGER].STRBUF);
  copy_text(c.OPERATOR, s.form.FIELD[F_OPERATOR].STRBUF);
  copy_text(c.CALL, s.form.FIELD[F_CALL].STRBUF);
  copy_text(c.CLASS, s.form.FIELD[F_ECLASS].STRBUF);
  copy_text(c.SECTION, s.form.FIELD[F_ESECTION].STRBUF);
  const struct tm& t = *s.clock.TIMEPTR;
  c.OUTMM = static_cast<int8_t>(t.tm_mon + 1);
  c.OUTDD = static_cast<int8_t>(t.tm_mday);
  c.OUTYY = static_cast<uint8_t>(t.tm_year);
  c.OUTHR = static_cast<int8_t>(t.tm_hour);
  c.OUTMN = static_cast<int8_t>(t.tm_min);
  c.OUTSE = static_cast<int8_t>(t.tm_sec);
  s.list.START = DLS_STORE(s, s.entry.INFO, s.list.START);
}

CONTACT* DLS_STORE(State& s, CONTACT* I, CONTACT* TOP) {
  if (s.list.LAST == nullptr) {
    I->NEXT = nullptr;
    I->PRIOR = nullptr;
    s.list.LAST = I;
    return I;
  }
  CONTACT* tail = TOP;
  while (tail->NEXT != nullptr) tail = tail->NEXT;
  tail->NEXT = I;
  I->NEXT = nullptr;
  I->PRIOR = tail;
  s.list.LAST = I;
  return s.list.START;
}

CONTACT* FIND(State& s, const char* CALL) {
  s.list.Z = 0;
  for (CONTACT* c = s.list.START; c != nullptr; c = c->NEXT) {
    if (std::strcmp(c->CALL, CALL) == 0) return c;
    ++s.list.Z;
  }
  return nullptr;
}

void DELETE(State& s) {
  CONTACT* c = FIND(s, s.form.FIELD[F_CALL].STRBUF);
  if (c == nullptr) return;
  if (c == s.list.START) {
    s.list.START = c->NEXT;
    if (s.list.START != nullptr)
      s.list.START->PRIOR = nullptr;
    else
      s.list.LAST = nullptr;
  } else {
    c->PRIOR->NEXT = c->NEXT;
    if (c != s.list.LAST)
      c->NEXT->PRIOR = c->PRIOR;
    else
      s.list.LAST = c->PRIOR;
  }
  s.platform.release_contact(c);
  --s.list.NUMREC;
}

void append_at_tail(State& s, CONTACT* c) {
  c->NEXT = nullptr;
  c->PRIOR = s.list.LAST;
  if (s.list.LAST != nullptr)
    s.list.LAST->NEXT = c;
  else
    s.list.START = c;
  s.list.LAST = c;
}

void remove_last(State& s) {
  CONTACT* c = s.list.LAST;
  if (c == nullptr) return;
  s.list.LAST = c->PRIOR;
  if (s.list.LAST != nullptr)
    s.list.LAST->NEXT = nullptr;
  else
    s.list.START = nullptr;
  s.platform.release_contact(c);
}

void release_list(State& s) {
  CONTACT* c = s.list.START;
  while (c != nullptr) {
    CONTACT* next = c->NEXT;
    s.platform.release_contact(c);
    c = next;
  }
  s.list.START = s.list.LAST = nullptr;
}

int list_length(const State& s) {
  int count = 0;
  for (const CONTACT* c = s.list.START; c != nullptr; c = c->NEXT) ++count;
  return count;
}
