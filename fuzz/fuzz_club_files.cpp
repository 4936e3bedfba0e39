// A club log's state file and club journal from arbitrary bytes: a state
// file is refused or taken exactly (written back byte for byte; one of the
// first layout written in today's, which is then taken exactly); a journal
// gives only whole, sound records, and its replay stops where one does not
// fit, with the lists sound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "domain/club/club_log.h"

namespace {

inline void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);

  ClubLog restored("TENT-A", 0xA1);
  if (restored.restore(bytes).empty()) {
    const std::vector<uint8_t> written = restored.encode_state();
    const bool first_layout = size > 4 && data[4] == 1;
    ClubLog again("TENT-A", 0xA1);
    check(written == bytes || (first_layout && again.restore(written).empty() && again.encode_state() == written));
  } else {
    check(restored.last_sequence() == 0 && restored.waiting_changes() == 0);
  }

  const ClubJournal journal = read_club_journal(bytes, {});
  check(journal.valid_bytes <= size);
  check(!(journal.torn_tail && journal.damaged));
  size_t previous = 0;
  for (const ClubEvent& e : journal.events) {
    check(e.begin >= previous && e.end > e.begin && e.end <= journal.valid_bytes);
    previous = e.end;
    check(club_journal_record(e) == std::vector<uint8_t>(data + e.begin, data + e.end));
  }
  ClubLog club("TENT-A", 0xA1);
  const ClubReplay replay = replay_club_journal(club, journal);
  check(replay.applied <= journal.events.size() && replay.fitting_bytes <= journal.valid_bytes);
  for (int n = 0; n < kClubLogCount; ++n) {
    const LogRef log = LogRef::of_number(n);
    check(club.records(log).size() == club.size(log));
    for (const ClubRecord& r : club.records(log)) check(record_fault(r).empty());
  }
  ClubLog back("TENT-A", 0xA2);
  check(back.restore(club.encode_state()).empty());
  return 0;
}
