// Loading a log file of arbitrary bytes: the list is well formed, its count
// is its records, the panel shows it, and a save and a load give it back.
#include <cstring>

#include "base/edition.h"
#include "commands/log_changes.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_saving.h"
#include "list_checks.h"
#include "platform/memory_files.h"
#include "platform/scripted_platform.h"
#include "screen/panel.h"
#include "screen/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFiles folder;
  ScriptedPlatform platform(folder);
  folder.put("fd20CW.log", data, size);
  State s(platform, kQrpEdition);

  const LogLoad result = read_log_file(s.log_in_use(), "fd20CW.log").outcome;
  const size_t records = size / kRecordSize;
  if (records > static_cast<size_t>(kMostRecords)) {
    check(result == LogLoad::kRefused && s.logs.save_refused && s.list.oldest == nullptr);
    return 0;
  }
  check(result == LogLoad::kLoaded && !s.logs.save_refused);
  check(s.list.counted() == static_cast<int>(records));
  check(checked_list_length(s) == s.list.counted());

  // What start-up does with it: the count, the counter and the panel.
  load_current_log(s);
  check(s.list.counted() == static_cast<int>(records));
  check(checked_list_length(s) == s.list.counted());
  show_counter(s);
  show_last_contacts(s, 0, s.list.newest);

  // The file form written back loads as the same contacts.
  const std::vector<uint8_t> saved = encode_log(s.list);
  check(saved.size() == records * kRecordSize);
  std::vector<LoggedContact> before;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer) before.push_back(*c);
  folder.put("fd20CW.log", saved.data(), saved.size());
  check(read_log_file(s.log_in_use(), "fd20CW.log").outcome == LogLoad::kLoaded &&
        s.list.counted() == static_cast<int>(records));
  size_t i = 0;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer, ++i) {
    const LoggedContact& b = before[i];
    check(std::strcmp(c->OPERATOR, b.OPERATOR) == 0 && std::strcmp(c->LOGGER, b.LOGGER) == 0 &&
          std::strcmp(c->CALL, b.CALL) == 0 && std::strcmp(c->CLASS, b.CLASS) == 0 &&
          std::strcmp(c->SECTION, b.SECTION) == 0);
    check(c->OUTHR == b.OUTHR && c->OUTMN == b.OUTMN && c->OUTSE == b.OUTSE && c->OUTMM == b.OUTMM &&
          c->OUTDD == b.OUTDD && c->OUTYY == b.OUTYY);
  }
  check(i == records);
  return 0;
}
