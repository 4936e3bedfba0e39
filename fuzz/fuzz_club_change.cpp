// Messages of the club log's stream from arbitrary bytes: the decoder refuses
// or reads each exactly (what it takes, it writes back byte for byte, of the
// main station's version 1 and the GOTA station's version 2 alike), and a
// club log fed a run of them, amid its own waiting changes of both stations,
// keeps its lists sound and its state file true.
//
// The input is a run of messages, each: its length (1 byte), a flags byte
// (bit 0: sent on a subject other than its own; bit 1: an id other than its
// own; bit 2: the stream skips a sequence before it), then its bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "domain/club/club_dupes.h"
#include "domain/club/club_log.h"

namespace {

inline void check(bool holds) {
  if (!holds) __builtin_trap();
}

ClubRecord record_of(const char* call) {
  ClubRecord r{};
  for (size_t i = 0; call[i] != '\0'; ++i) r[kRecordCall + i] = static_cast<uint8_t>(call[i]);
  r[kRecordTime + 3] = 6;  // June
  r[kRecordTime + 4] = 27;
  r[kRecordTime + 5] = 126;
  return r;
}

void check_lists(const ClubLog& club) {
  for (int n = 0; n < kClubLogCount; ++n) {
    const LogRef log = LogRef::of_number(n);
    const std::vector<ClubRecord> records = club.records(log);
    check(records.size() == club.size(log) && records.size() <= kClubMostContacts);
    check(club.log_file(log).size() == records.size() * kClubRecordSize);
    const std::vector<bool> dupes = dupe_flags(records);
    for (size_t i = 0; i < records.size(); ++i) {
      check(record_fault(records[i]).ok());
      check(club.is_dupe(log, static_cast<int>(i)) == dupes[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes as one message.
  Change change;
  if (decode_change(data, size, change).ok()) {
    check(encode_change(change) == std::vector<uint8_t>(data, data + size));
    check(check_change(change).ok());
    check(change.log.gota == (data[0] == kGotaChangeVersion) && change.log.gota == !change.gota_call.empty());
    check(change_size_of_head(data, size) == size);
    Change again;
    check(decode_message(change.origin, change_id_text(change.id), data, size, again).ok());
  }

  // The bytes as a run of messages into a club log with waiting changes of its own.
  ClubLog club("TENT-A", 0xA1);
  for (const char* call : {"W1AW", "K1ABC"}) {
    const Prepared p = club.prepare_log({3, 0}, record_of(call));
    check(p.ok() && club.commit(p.local).ok());
  }
  const Prepared edit = club.prepare_edit({3, 0}, 0, record_of("W1AX"));
  check(edit.ok() && club.commit(edit.local).ok());
  const Prepared gota = club.prepare_log({3, 0, true}, record_of("W1AW"), "W9GTA");
  check(gota.ok() && club.commit(gota.local).ok());
  uint64_t sequence = 0;
  size_t at = 0;
  while (at + 2 <= size) {
    const size_t length = data[at];
    const uint8_t flags = data[at + 1];
    at += 2;
    if (length > size - at) break;
    ClubDelivery d;
    d.data.assign(data + at, data + at + length);
    at += length;
    Change c;
    const bool sound = decode_change(d.data.data(), d.data.size(), c).ok();
    d.subject_tail = sound && !(flags & 1) ? c.origin : "TENT-Z";
    d.message_id = sound && !(flags & 2) ? change_id_text(c.id) : "0000000000000001-1";
    sequence += (flags & 4) ? 2 : 1;
    d.sequence = sequence;
    const Delivered result = club.deliver(d);
    check(result.outcome != DeliveryOutcome::kAlready);
    check(sound || result.outcome == DeliveryOutcome::kRefused);
    check(result.journal.size() > 0);
  }
  check(club.last_sequence() == sequence);
  check_lists(club);

  // What it holds comes back whole from its state file.
  const std::vector<uint8_t> state = club.encode_state();
  ClubLog back("TENT-A", 0xA2);
  check(back.restore(state).ok());
  check(back.encode_state() == state);
  check(back.gota_call() == club.gota_call());
  for (int n = 0; n < kClubLogCount; ++n)
    check(back.records(LogRef::of_number(n)) == club.records(LogRef::of_number(n)));
  return 0;
}
