// Checks shared by the fuzzers: a failed check traps, so libFuzzer keeps the
// input that broke it.
#pragma once

#include <cstring>

#include "domain/contacts/contact.h"
#include "screen/state.h"

// Traps unless `holds`.
inline void check(bool holds) {
  if (!holds) __builtin_trap();
}

// Whether a text member holds its NUL within its width.
template <size_t Size>
inline bool ends_within(const char (&member)[Size]) {
  return strnlen(member, Size) < Size;
}

// The list is well formed, its texts end within their members; gives its length.
inline int checked_list_length(const State& s) {
  check((s.list.oldest == nullptr) == (s.list.newest == nullptr));
  check(s.list.oldest == nullptr || s.list.oldest->older == nullptr);
  int length = 0;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer) {
    check(c->newer != nullptr ? c->newer->older == c : c == s.list.newest);
    check(ends_within(c->OPERATOR) && ends_within(c->LOGGER) && ends_within(c->CALL) && ends_within(c->CLASS) &&
          ends_within(c->SECTION));
    ++length;
  }
  return length;
}
