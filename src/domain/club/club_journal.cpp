#include "domain/club/club_journal.h"

#include "domain/club/club_bytes.h"
#include "domain/club/club_change.h"

namespace {

constexpr uint8_t kHeader = 'H', kMark = 'S';
constexpr size_t kFrameBytes = 1 + 2 + 4;  // type and length before the payload, CRC after it
constexpr size_t kMostReason = 200;

// A record of this type: its payload follows, then end_record().
ByteWriter begin_record(uint8_t type, size_t payload_size) {
  ByteWriter out;
  out.bytes().reserve(kFrameBytes + payload_size);
  out.u8(type);
  out.u16(0);
  return out;
}

std::vector<uint8_t> end_record(ByteWriter& out) {
  const size_t length = out.bytes().size() - 3;
  out.bytes()[1] = static_cast<uint8_t>(length & 0xFF);
  out.bytes()[2] = static_cast<uint8_t>(length >> 8);
  out.u32(club_crc32(out.bytes()));
  return std::move(out.bytes());
}

std::vector<uint8_t> frame(uint8_t type, const std::vector<uint8_t>& payload) {
  ByteWriter out = begin_record(type, payload.size());
  out.raw(payload);
  return end_record(out);
}

std::vector<uint8_t> state_payload(uint32_t state_length, uint32_t state_crc) {
  ByteWriter out;
  out.u32(state_length);
  out.u32(state_crc);
  return out.bytes();
}

bool known_type(uint8_t type) {
  return type == kHeader || type == kMark || type == 'C' || type == 'R' || type == 'X' || type == 'K';
}

// Whether a record of this type can have a payload of this length: a length
// past these is damage, never a record cut short.
bool length_fits(uint8_t type, size_t length) {
  constexpr size_t kLeastChange = 3 + 1 + 12 + 12 + 8;  // a delete from a one-letter name
  switch (type) {
    case kHeader:
      return length == 9;
    case kMark:
      return length == 8;
    case 'C':
      return length >= kLeastChange && length <= kMostChangeBytes;
    case 'R':
      return length >= 8 + kLeastChange && length <= 8 + kMostChangeBytes;
    case 'X':
      return length >= 8 + 1 + 1 && length <= 8 + 1 + 1 + kMostReason;
    case 'K':
      return length == 8 + 4 + 8 + 1;
    default:
      return false;
  }
}

bool change_bytes(const uint8_t* data, size_t size) {
  Change change;
  return decode_change(data, size, change).ok();
}

// An event from a record's payload; false when the payload is not as its type says.
bool read_event(uint8_t type, const uint8_t* payload, size_t size, ClubEvent& event) {
  ByteReader in(payload, size);
  switch (type) {
    case 'C':
      event.kind = ClubEventKind::kLocal;
      event.change.assign(payload, payload + size);
      return change_bytes(payload, size);
    case 'R':
      event.kind = ClubEventKind::kDelivered;
      event.sequence = in.u64();
      if (!in.ok() || event.sequence == 0) return false;
      event.change.assign(payload + 8, payload + size);
      return change_bytes(payload + 8, size - 8);
    case 'X': {
      event.kind = ClubEventKind::kRefused;
      event.sequence = in.u64();
      event.refusal = in.u8();
      event.reason = in.short_text();
      return in.ended() && event.sequence != 0 && event.refusal != 0 && event.refusal < kChangeRefusalCount;
    }
    case 'K': {
      event.kind = ClubEventKind::kAcknowledged;
      event.id.instance = in.u64();
      event.id.counter = in.u32();
      event.sequence = in.u64();
      const uint8_t refused = in.u8();
      event.refused = refused == 1;
      return in.ended() && event.id.valid() && refused <= 1 && (event.refused || event.sequence != 0);
    }
    default:
      return false;
  }
}

// One whole record that passed its check.
struct Record {
  uint8_t type;
  const uint8_t* payload;
  size_t size;
  size_t end;
};

bool names_state(const Record& r, size_t at, uint32_t state_length, uint32_t state_crc) {
  ByteReader in(r.payload + at, r.size - at);
  return in.u32() == state_length && in.u32() == state_crc;
}

}  // namespace

std::vector<uint8_t> club_journal_header(uint32_t state_length, uint32_t state_crc) {
  std::vector<uint8_t> payload{kClubJournalVersion};
  const std::vector<uint8_t> state = state_payload(state_length, state_crc);
  payload.insert(payload.end(), state.begin(), state.end());
  return frame(kHeader, payload);
}

std::vector<uint8_t> club_journal_mark(uint32_t state_length, uint32_t state_crc) {
  return frame(kMark, state_payload(state_length, state_crc));
}

std::vector<uint8_t> club_journal_record(const ClubEvent& event) {
  ByteWriter out = begin_record(static_cast<uint8_t>(event.kind), 8 + event.change.size() + 2 + event.reason.size());
  switch (event.kind) {
    case ClubEventKind::kLocal:
      out.raw(event.change);
      break;
    case ClubEventKind::kDelivered:
      out.u64(event.sequence);
      out.raw(event.change);
      break;
    case ClubEventKind::kRefused:
      out.u64(event.sequence);
      out.u8(event.refusal);
      out.short_text(event.reason.substr(0, kMostReason));
      break;
    case ClubEventKind::kAcknowledged:
      out.u64(event.id.instance);
      out.u32(event.id.counter);
      out.u64(event.sequence);
      out.u8(event.refused ? 1 : 0);
      break;
  }
  return end_record(out);
}

std::vector<uint8_t> club_journal_delivered(uint64_t sequence, const std::vector<uint8_t>& change) {
  ByteWriter out = begin_record(static_cast<uint8_t>(ClubEventKind::kDelivered), 8 + change.size());
  out.u64(sequence);
  out.raw(change);
  return end_record(out);
}

namespace {

enum class RecordRead : uint8_t { kWhole, kTorn, kBad };

// The record at `pos`: whole (and its event read), cut short by the end of
// the bytes, or not a record as described.
RecordRead read_record(const std::vector<uint8_t>& bytes, size_t pos, bool first, Record& record, ClubEvent& event) {
  const size_t left = bytes.size() - pos;
  const uint8_t* at = bytes.data() + pos;
  const uint8_t type = at[0];
  if ((type == kHeader) != first || !known_type(type)) return RecordRead::kBad;
  if (left < 3) return RecordRead::kTorn;
  const size_t length = size_t{at[1]} | size_t{at[2]} << 8;
  if (!length_fits(type, length)) return RecordRead::kBad;
  if (left < kFrameBytes + length) return RecordRead::kTorn;
  const size_t size = kFrameBytes + length;
  ByteReader crc(at + size - 4, 4);
  if (club_crc32(at, size - 4) != crc.u32()) return RecordRead::kBad;
  record = Record{type, at + 3, length, pos + size};
  event = ClubEvent{};
  if (type == kHeader) {
    if (record.payload[0] != kClubJournalVersion) return RecordRead::kBad;
  } else if (type != kMark && !read_event(type, record.payload, length, event)) {
    return RecordRead::kBad;
  }
  event.begin = pos;
  event.end = record.end;
  return RecordRead::kWhole;
}

// The first whole record after `pos`, past bytes that are no record; the
// end of the bytes when none is left. Each record has its own check, so
// one damaged record does not take the sound ones after it.
size_t next_whole_record(const std::vector<uint8_t>& bytes, size_t pos) {
  Record record{};
  ClubEvent event;
  for (size_t at = pos + 1; at < bytes.size(); ++at)
    if (read_record(bytes, at, false, record, event) == RecordRead::kWhole) return at;
  return bytes.size();
}

}  // namespace

ClubJournal read_club_journal(const std::vector<uint8_t>& bytes, uint32_t state_length, uint32_t state_crc) {
  ClubJournal journal;
  std::vector<Record> records;
  std::vector<ClubEvent> events;      // one per record, empty for the header and the marks
  std::vector<size_t> damage_before;  // per record: the damaged stretches before it
  size_t damages = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    Record record{};
    ClubEvent event;
    const RecordRead read = read_record(bytes, pos, records.empty(), record, event);
    if (read == RecordRead::kWhole) {
      records.push_back(record);
      events.push_back(std::move(event));
      damage_before.push_back(damages);
      pos = record.end;
      continue;
    }
    if (records.empty()) {
      journal.damaged = read == RecordRead::kBad;
      journal.torn_tail = read == RecordRead::kTorn;
      break;
    }
    // Only a last record may be cut short: one that has a whole record
    // after it is damage.
    const size_t next = next_whole_record(bytes, pos);
    if (read == RecordRead::kTorn && next == bytes.size()) {
      journal.torn_tail = true;
      break;
    }
    ++damages;
    pos = next;
  }
  if (records.empty()) return journal;  // nothing whole: no event, nothing to keep
  // The state file holds the events up to the last mark that names it, or
  // none of them when only the header names it.
  size_t first = 0;
  for (size_t i = records.size(); first == 0 && i-- > 1;)
    if (records[i].type == kMark && names_state(records[i], 0, state_length, state_crc)) first = i + 1;
  const bool after_mark = first != 0;
  if (!after_mark) {
    if (!names_state(records.front(), 1, state_length, state_crc)) {
      journal.not_ours = true;
      journal.torn_tail = false;
      journal.damaged = false;
      return journal;
    }
    first = 1;
  }
  // Damage before the state's own mark is in the state file already.
  const size_t base = damage_before[first - 1];
  journal.damaged = damages > base;
  if (journal.damaged) journal.torn_tail = false;
  for (size_t i = first - 1; i < records.size() && damage_before[i] == base; ++i) journal.valid_bytes = records[i].end;
  for (size_t i = first; i < records.size(); ++i) {
    if (records[i].type == kMark) continue;
    (damage_before[i] == base ? journal.events : journal.past_damage).push_back(std::move(events[i]));
  }
  journal.done = after_mark && journal.events.empty() && !journal.damaged && !journal.torn_tail;
  return journal;
}

bool club_journal_names(const std::vector<uint8_t>& bytes, uint32_t& state_length, uint32_t& state_crc) {
  if (bytes.empty()) return false;
  Record record{};
  ClubEvent event;
  if (read_record(bytes, 0, true, record, event) != RecordRead::kWhole) return false;
  ByteReader in(record.payload + 1, record.size - 1);
  state_length = in.u32();
  state_crc = in.u32();
  return in.ok();
}

std::vector<uint8_t> club_journal_header(const std::vector<uint8_t>& state) {
  return club_journal_header(static_cast<uint32_t>(state.size()), club_crc32(state));
}

std::vector<uint8_t> club_journal_mark(const std::vector<uint8_t>& state) {
  return club_journal_mark(static_cast<uint32_t>(state.size()), club_crc32(state));
}

ClubJournal read_club_journal(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& state) {
  return read_club_journal(bytes, static_cast<uint32_t>(state.size()), club_crc32(state));
}
