#include "domain/contacts/contact_list.h"

#include <cstring>

#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "base/text.h"

void BLDDBASE(State& s) {
  s.INFO = s.platform.obtain_contact();
  if (s.INFO == nullptr) {
    MSG2SCR(s, "out of mem", 112, s.FIELD[F_CALL].VSX, s.FIELD[F_CALL].VSY);
    return;
  }
  CONTACT& c = *s.INFO;
  std::memset(&c, 0, sizeof c);
  copy_text(c.LOGGER, s.FIELD[F_LOGGER].STRBUF);
  copy_text(c.OPERATOR, s.FIELD[F_OPERATOR].STRBUF);
  copy_text(c.CALL, s.FIELD[F_CALL].STRBUF);
  copy_text(c.CLASS, s.FIELD[F_ECLASS].STRBUF);
  copy_text(c.SECTION, s.FIELD[F_ESECTION].STRBUF);
  const struct tm& t = *s.TIMEPTR;
  c.OUTMM = static_cast<int8_t>(t.tm_mon + 1);
  c.OUTDD = static_cast<int8_t>(t.tm_mday);
  c.OUTYY = static_cast<uint8_t>(t.tm_year);
  c.OUTHR = static_cast<int8_t>(t.tm_hour);
  c.OUTMN = static_cast<int8_t>(t.tm_min);
  c.OUTSE = static_cast<int8_t>(t.tm_sec);
  s.START = DLS_STORE(s, s.INFO, s.START);
}

CONTACT* DLS_STORE(State& s, CONTACT* I, CONTACT* TOP) {
  if (s.LAST == nullptr) {
    I->NEXT = nullptr;
    I->PRIOR = nullptr;
    s.LAST = I;
    return I;
  }
  CONTACT* tail = TOP;
  while (tail->NEXT != nullptr) tail = tail->NEXT;
  tail->NEXT = I;
  I->NEXT = nullptr;
  I->PRIOR = tail;
  s.LAST = I;
  return s.START;
}

CONTACT* FIND(State& s, const char* CALL) {
  s.Z = 0;
  for (CONTACT* c = s.START; c != nullptr; c = c->NEXT) {
    if (std::strcmp(c->CALL, CALL) == 0) return c;
    ++s.Z;
  }
  return nullptr;
}

void DELETE(State& s) {
  CONTACT* c = FIND(s, s.FIELD[F_CALL].STRBUF);
  if (c == nullptr) return;
  if (c == s.START) {
    s.START = c->NEXT;
    if (s.START != nullptr)
      s.START->PRIOR = nullptr;
    else
      s.LAST = nullptr;
  } else {
    c->PRIOR->NEXT = c->NEXT;
    if (c != s.LAST)
      c->NEXT->PRIOR = c->PRIOR;
    else
      s.LAST = c->PRIOR;
  }
  s.platform.release_contact(c);
  --s.NUMREC;
}

void append_at_tail(State& s, CONTACT* c) {
  c->NEXT = nullptr;
  c->PRIOR = s.LAST;
  if (s.LAST != nullptr)
    s.LAST->NEXT = c;
  else
    s.START = c;
  s.LAST = c;
}

void remove_last(State& s) {
  CONTACT* c = s.LAST;
  if (c == nullptr) return;
  s.LAST = c->PRIOR;
  if (s.LAST != nullptr)
    s.LAST->NEXT = nullptr;
  else
    s.START = nullptr;
  s.platform.release_contact(c);
}

void release_list(State& s) {
  CONTACT* c = s.START;
  while (c != nullptr) {
    CONTACT* next = c->NEXT;
    s.platform.release_contact(c);
    c = next;
  }
  s.START = s.LAST = nullptr;
}

int list_length(const State& s) {
  int count = 0;
  for (const CONTACT* c = s.START; c != nullptr; c = c->NEXT) ++count;
  return count;
}
