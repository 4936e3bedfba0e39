// Replaying a journal of arbitrary bytes over a small loaded log.
#include <cstring>

#include "edition.h"
#include "log/contact_list.h"
#include "log/journal.h"
#include "memory_platform.h"
#include "state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryPlatform platform;
  State s(platform, QRP_EDITION);
  // Three contacts, as if loaded.
  const char* calls[] = {"K4AA", "W1AW", "AB1C"};
  for (const char* call : calls) {
    std::strcpy(s.FIELD[F_CALL].STRBUF, call);
    BLDDBASE(s);
  }
  std::vector<uint8_t> journal(data, data + size);
  size_t valid = 0;
  // The header of a journal that belongs: length 0 and CRC 0 stand for no log file.
  ReplayResult result = apply_journal(s, journal, 0, 0, &valid);
  if (valid > size) __builtin_trap();
  (void)result;
  // The list must still be well formed.
  int forward = 0;
  for (CONTACT* c = s.START; c != nullptr; c = c->NEXT) {
    if (c->NEXT != nullptr && c->NEXT->PRIOR != c) __builtin_trap();
    if (c->NEXT == nullptr && c != s.LAST) __builtin_trap();
    if (strnlen(c->CALL, sizeof c->CALL) >= sizeof c->CALL) __builtin_trap();
    ++forward;
  }
  if ((s.START == nullptr) != (s.LAST == nullptr)) __builtin_trap();
  return 0;
}
