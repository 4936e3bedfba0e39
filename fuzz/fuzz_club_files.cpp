// A club log's state file and club journal from arbitrary bytes, each check
// (CRC-32) made right by the fuzzer so that the bytes reach the readers
// behind it: a state file is refused or taken exactly (written back byte for
// byte); a journal gives only whole, sound records, and its replay over the
// state stops where one does not fit, with the lists sound. The bytes as
// they stand, checks and all, are read too, for the damage they make.
//
// The input: the state file's length (2 bytes, little-endian) and its bytes
// without their CRC; then the journal's records without their header and
// CRCs, each its type (1), its length (2) and its payload, the last one cut
// where the input ends. A mark ('S') of length 0 becomes a mark that names
// the state file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "domain/club/club_bytes.h"
#include "domain/club/club_log.h"

namespace {

inline void check(bool holds) {
  if (!holds) __builtin_trap();
}

constexpr uint8_t kMark = 'S';

void append_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The state file of `body`: the body and its CRC.
std::vector<uint8_t> state_of(const uint8_t* body, size_t size) {
  std::vector<uint8_t> state(body, body + size);
  append_u32(state, club_crc32(state));
  return state;
}

// The journal of the records in `data` after a header naming `state`, each
// record with its CRC.
std::vector<uint8_t> journal_of(const uint8_t* data, size_t size, const std::vector<uint8_t>& state) {
  std::vector<uint8_t> journal = club_journal_header(state);
  size_t at = 0;
  while (at + 3 <= size) {
    const uint8_t type = data[at];
    const size_t length = size_t{data[at + 1]} | size_t{data[at + 2]} << 8;
    at += 3;
    if (type == kMark && length == 0) {
      const std::vector<uint8_t> mark = club_journal_mark(state);
      journal.insert(journal.end(), mark.begin(), mark.end());
      continue;
    }
    const size_t taken = length < size - at ? length : size - at;
    const size_t begin = journal.size();
    journal.push_back(type);
    journal.push_back(static_cast<uint8_t>(length & 0xFF));
    journal.push_back(static_cast<uint8_t>(length >> 8));
    journal.insert(journal.end(), data + at, data + at + taken);
    at += taken;
    if (taken < length) break;  // cut short: a torn tail
    append_u32(journal, club_crc32(journal.data() + begin, journal.size() - begin));
  }
  return journal;
}

// A state file is refused, or taken and written back as it was (or in
// today's layout); whether taken.
bool check_restore(ClubLog& club, const std::vector<uint8_t>& state) {
  if (club.restore(state).ok()) {
    // Layout 2 is written as it was read; the oldest layout, and every
    // band's with nothing from 6 m up, come back in layout 2, which is then
    // taken exactly.
    const std::vector<uint8_t> written = club.encode_state();
    const bool rewritten = state.size() > 4 && state[4] != 2;
    ClubLog again("TENT-A", 0xA1);
    check(written == state || (rewritten && again.restore(written).ok() && again.encode_state() == written));
    return true;
  }
  check(club.last_sequence() == 0 && club.waiting_changes() == 0);
  return false;
}

// The journal read against `state` and replayed into `club`.
void check_journal(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& state, ClubLog& club) {
  const ClubJournal journal = read_club_journal(bytes, state);
  check(journal.valid_bytes <= bytes.size());
  check(!(journal.torn_tail && journal.damaged));
  size_t previous = 0;
  for (const ClubEvent& e : journal.events) {
    check(e.begin >= previous && e.end > e.begin && e.end <= journal.valid_bytes);
    previous = e.end;
    check(club_journal_record(e) == std::vector<uint8_t>(bytes.begin() + e.begin, bytes.begin() + e.end));
  }
  const ClubReplay replay = replay_club_journal(club, journal);
  check(replay.applied <= journal.events.size() && replay.fitting_bytes <= journal.valid_bytes);
  for (int n = 0; n < kClubLogCount; ++n) {
    const LogRef log = LogRef::of_number(n);
    check(club.records(log).size() == club.size(log));
    for (const ClubRecord& r : club.records(log)) check(record_fault(r).ok());
  }
  ClubLog back("TENT-A", 0xA2);
  check(back.restore(club.encode_state()).ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes as they stand: as a state file, and as a journal of no state.
  const std::vector<uint8_t> bytes(data, data + size);
  ClubLog raw("TENT-A", 0xA1);
  check_restore(raw, bytes);
  ClubLog fresh("TENT-A", 0xA1);
  check_journal(bytes, {}, fresh);

  // The bytes as a state file and a journal with their checks made right.
  if (size < 2) return 0;
  const size_t wanted = size_t{data[0]} | size_t{data[1]} << 8;
  const size_t state_size = wanted < size - 2 ? wanted : size - 2;
  const std::vector<uint8_t> state = state_of(data + 2, state_size);
  ClubLog club("TENT-A", 0xA1);
  // Replayed over the state it follows, or over none when that was refused.
  const std::vector<uint8_t> followed = check_restore(club, state) ? state : std::vector<uint8_t>{};
  const std::vector<uint8_t> journal = journal_of(data + 2 + state_size, size - 2 - state_size, followed);
  check_journal(journal, followed, club);
  return 0;
}
