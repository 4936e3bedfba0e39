// The club journal: every input that changed the club log since its state
// was last written, appended and synced as it comes, so that a crash loses
// nothing and repeats nothing. Replayed into a ClubLog restored from that
// state, it gives the club log of the moment of the crash.
//
// Records one after another: type (1 byte), payload length (2 bytes), the
// payload, a CRC-32 of those three (4 bytes); numbers little-endian.
//   'H' header, first and only first: version 1, then length and CRC-32 of
//       the state file that the journal's events follow (0 and 0: none);
//   'C' a change made here: its bytes as published;
//   'R' a change delivered by the hub: its stream sequence (8), its bytes;
//   'X' a message of the stream that was refused: its sequence (8), the
//       refusal (1), the reason's length (1) and text;
//   'K' the hub's answer to a change of this position: its instance (8) and
//       counter (4), its sequence (8), refused (1: 0 or 1);
//   'S' a state file about to be written: its length and CRC-32. Once the
//       state file is that one, the events before the mark are in it.
// Only a last record cut short may be torn; anything else that is not as
// described is damage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "domain/club/club_identity.h"

enum class ClubEventKind : uint8_t { kLocal = 'C', kDelivered = 'R', kRefused = 'X', kAcknowledged = 'K' };

struct ClubEvent {
  ClubEventKind kind = ClubEventKind::kLocal;
  std::vector<uint8_t> change;  // kLocal, kDelivered: the change's bytes
  uint64_t sequence = 0;        // kDelivered, kRefused, kAcknowledged
  ChangeId id;                  // kAcknowledged
  bool refused = false;         // kAcknowledged: the hub will never store it
  uint8_t refusal = 0;          // kRefused: a ChangeRefusal
  std::string reason;           // kRefused
  size_t begin = 0;             // read back: the journal's offset of this record
  size_t end = 0;               // and just past it
};

constexpr uint8_t kClubJournalVersion = 1;

std::vector<uint8_t> club_journal_header(uint32_t state_length, uint32_t state_crc);
std::vector<uint8_t> club_journal_mark(uint32_t state_length, uint32_t state_crc);
std::vector<uint8_t> club_journal_record(const ClubEvent& event);
// The record of a change delivered at `sequence`, as club_journal_record makes it.
std::vector<uint8_t> club_journal_delivered(uint64_t sequence, const std::vector<uint8_t>& change);
// The same, naming the bytes of the state file itself (none: empty).
std::vector<uint8_t> club_journal_header(const std::vector<uint8_t>& state);
std::vector<uint8_t> club_journal_mark(const std::vector<uint8_t>& state);

// A journal read back against the state file as it stands.
struct ClubJournal {
  std::vector<ClubEvent> events;  // the events to replay over the state, in order, up to any damage
  // The whole records after a damaged stretch, in order: what of them only
  // this position holds (its own changes) is kept, the hub gives the rest again.
  std::vector<ClubEvent> past_damage;
  size_t valid_bytes = 0;  // the whole, sound records from the start (what to keep)
  bool torn_tail = false;  // a last record cut short: to be cut off
  bool damaged = false;    // a record that fails its check, or bytes that are no record
  bool not_ours = false;   // it follows another state file
  bool done = false;       // the state file holds all of it: it may go
};

// Reads a journal: the events after the last mark that names the state file
// (state_length and state_crc; 0 and 0 when there is none), or after the
// header if no mark does and the header names it.
ClubJournal read_club_journal(const std::vector<uint8_t>& bytes, uint32_t state_length, uint32_t state_crc);
ClubJournal read_club_journal(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& state);
// The state file a journal's header names; false when its first record is no whole header.
bool club_journal_names(const std::vector<uint8_t>& bytes, uint32_t& state_length, uint32_t& state_crc);
