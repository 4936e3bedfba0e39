// Replaying a journal of arbitrary bytes over a loaded log of three
// contacts: the list stays well formed and counted counts it, and no byte of the
// journal is lost: it stays (cut only of a torn end) or is kept aside whole,
// and it goes only when every change in it is in the log already.
#include <cstring>

#include "base/crc32.h"
#include "base/edition.h"
#include "commands/log_changes.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_saving.h"
#include "list_checks.h"
#include "platform/memory_files.h"
#include "platform/scripted_platform.h"
#include "screen/state.h"
#include "three_contacts.h"

namespace {

bool starts_with(const std::vector<uint8_t>& whole, const std::vector<uint8_t>& part) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> kLog = three_contact_log();
  static const uint32_t kLogCrc = crc32_of(kLog.data(), kLog.size());
  const std::vector<uint8_t> journal(data, data + size);

  // The bytes alone.
  bool done = false;
  {
    MemoryFiles folder;
    ScriptedPlatform platform(folder);
    State s(platform, kQrpEdition);
    folder.put("fd20CW.log", kLog.data(), kLog.size());
    check(read_log_file(s.log_in_use(), "fd20CW.log").outcome == LogLoad::kLoaded);
    size_t valid = 0;
    const ReplayResult result = apply_journal(s.list, journal, static_cast<uint32_t>(kLog.size()), kLogCrc, &valid);
    check(valid <= size);
    done = result.done;
    check(!done || (result.applied == 0 && checked_list_length(s) == 3));
    checked_list_length(s);
  }

  // The files, as at start-up.
  MemoryFiles folder;
  ScriptedPlatform platform(folder);
  State s(platform, kQrpEdition);
  folder.put("fd20CW.log", kLog.data(), kLog.size());
  folder.put("fd20CW.buf", data, size);
  load_current_log(s);
  check(checked_list_length(s) == s.list.counted());
  std::vector<uint8_t> kept;
  if (platform.files().read("fd20CW.buf.bad", kept).ok()) {
    check(kept == journal);  // kept aside whole
  } else if (platform.files().read("fd20CW.buf", kept).ok()) {
    check(starts_with(journal, kept));  // whole, or cut of a torn end
  } else {
    check(size < 2 + 9 + 4 || done);  // a journal torn within its header, or one the log holds
  }
  std::vector<uint8_t> log;
  check(platform.files().read("fd20CW.log", log).ok() && log == kLog);

  // A change after the replay is journaled where a later replay finds it.
  if (s.journal.refusal.empty() && s.list.oldest != nullptr) {
    check(journal_edited(s, 0, *s.list.oldest));
    MemoryFiles later_folder;
    ScriptedPlatform later_platform(later_folder);
    State later(later_platform, kQrpEdition);
    std::vector<uint8_t> now;
    check(platform.files().read("fd20CW.buf", now).ok());
    later_folder.put("fd20CW.log", kLog.data(), kLog.size());
    later_folder.put("fd20CW.buf", now.data(), now.size());
    load_current_log(later);
    check(later.list.counted() == s.list.counted() && !later_platform.files().exists("fd20CW.buf.bad"));
  }
  return 0;
}
