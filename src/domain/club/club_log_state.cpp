// The club log's state file and the replay of the club journal over it.
//
// The state file, little-endian:
//   "VKCL", its layout's version: 1 (read only) has none of the parts marked
//       2; 2 has them and the bands up to 2 m alone, written while the bands
//       from 6 m up hold no contact; 3 has them and every band; 4 has them,
//       the parts marked 4 and the GOTA station's logs after the main
//       station's, written once the club log knows a GOTA station or while
//       an instance has counters passed over
//   the position's name (length, text)
//   2: the club log's identity (8, 0 when not known), when the hub made
//       the stream followed (8, its clock in ns; 0 when not known)
//   4: the GOTA station's call as the club log knows it (length, text)
//   the last stream sequence applied (8)
//   the counts: applied, no effect, repeats, gaps, refused (8 each), the
//       last refusal (length, text)
//   the instances seen: their number (4), then for each, ascending by
//       instance: instance (8), highest counter applied (4), owner (length,
//       name); 4: the counters below the highest passed over, their number
//       (4) and each (4), ascending
//   the waiting changes of this position, oldest first: their number (4),
//       then for each: the hub's answer (1: 0 none yet, 1 stored, 2 refused),
//       where it stored it (8, 0 unless stored), the change (length 1, bytes)
//   for each band and mode, band by band in the order of the lists, mode by
//       mode within (the bands up to 2 m alone in versions 1 and 2, every
//       band in 3; in 4 every band of the main station, then every band of
//       the GOTA station): the number of its contacts in the stream's log (4), then
//       each by ascending sequence: the instance (8) and counter (4) of its
//       log change, its sequence (8), its record (47); 2: its last edit's
//       instance (8), counter (4) and sequence (8), zeros when never edited
//   2: the contacts the stream deleted: their number (4), then for each,
//       ascending by contact: its instance (8) and counter (4), its log's
//       number (1, as LogRef numbers it), where it was logged (8), the delete's
//       instance (8) and counter (4), where it was deleted (8)
//   a CRC-32 of everything before it (4).
// The contacts are those of the stream alone; the ones this position made
// and the stream has not brought back are its waiting changes.
#include <algorithm>

#include "domain/club/club_bytes.h"
#include "domain/club/club_log.h"

namespace {

constexpr uint8_t kStateMagic[4] = {'V', 'K', 'C', 'L'};
// A layout of the state file: how many logs it holds and whether it has the
// parts marked 2 above (the club log's identity, last edits, deletes) and
// those marked 4 (the counters passed over).
struct StateLayout {
  uint8_t version;
  int log_count;
  bool has_identity;
  bool has_gota;     // the GOTA station's call and logs
  bool has_skipped;  // the counters passed over of each instance
};
constexpr int kFirstBandsLogCount = kStoredBandCount * kClubModeCount;
constexpr StateLayout kStateLayouts[] = {
    {1, kFirstBandsLogCount, false, false, false},
    {2, kFirstBandsLogCount, true, false, false},
    {3, kClubStationLogCount, true, false, false},
    {4, kClubLogCount, true, true, true},
};
constexpr const StateLayout& kFirstBandsLayout = kStateLayouts[1];
constexpr const StateLayout& kEveryBandLayout = kStateLayouts[2];
constexpr const StateLayout& kFourthLayout = kStateLayouts[3];

// The layout of a version; null for a version this program does not read.
const StateLayout* layout_of_version(uint8_t version) {
  for (const StateLayout& layout : kStateLayouts)
    if (layout.version == version) return &layout;
  return nullptr;
}
constexpr size_t kMostReason = 200;

}  // namespace

std::vector<uint8_t> ClubLog::encode_state() const {
  std::array<std::vector<const Contact*>, kClubLogCount> delivered;
  for (const auto& entry : contacts_)
    if (entry.second.delivered) delivered[static_cast<size_t>(entry.second.log.number())].push_back(&entry.second);
  const bool first_bands_only = std::all_of(delivered.begin() + kFirstBandsLogCount, delivered.end(),
                                            [](const auto& log) { return log.empty(); });
  // The GOTA station's contacts (and its deleted ones) are of logs past the
  // main station's; each of them taught the club log the GOTA call.
  const bool with_gota =
      !gota_call_.empty() ||
      std::any_of(delivered.begin() + kClubStationLogCount, delivered.end(),
                  [](const auto& log) { return !log.empty(); }) ||
      std::any_of(deleted_.begin(), deleted_.end(), [](const auto& entry) { return entry.second.log.gota; });
  const bool skipped =
      std::any_of(origins_.begin(), origins_.end(), [](const auto& entry) { return !entry.second.skipped.empty(); });
  const StateLayout& layout = with_gota || skipped ? kFourthLayout
                              : first_bands_only   ? kFirstBandsLayout
                                                   : kEveryBandLayout;
  ByteWriter out;
  out.raw(kStateMagic, 4);
  out.u8(layout.version);
  out.short_text(position_);
  out.u64(club_identity_);
  out.u64(static_cast<uint64_t>(stream_created_ns_));
  if (layout.has_gota) out.short_text(gota_call_);
  out.u64(last_sequence_);
  for (uint64_t count : {counts_.applied, counts_.no_effect, counts_.repeats, counts_.gaps, counts_.refused})
    out.u64(count);
  out.short_text(counts_.last_refusal.substr(0, kMostReason));
  out.u32(static_cast<uint32_t>(origins_.size()));
  for (const auto& entry : origins_) {
    out.u64(entry.first);
    out.u32(entry.second.highest);
    out.short_text(entry.second.name);
    if (!layout.has_skipped) continue;
    out.u32(static_cast<uint32_t>(entry.second.skipped.size()));
    for (uint32_t counter : entry.second.skipped) out.u32(counter);
  }
  out.u32(static_cast<uint32_t>(outbox_.size()));
  for (const auto& entry : outbox_) {
    const Waiting& w = entry.second;
    out.u8(static_cast<uint8_t>(w.answer));
    out.u64(w.sequence);
    out.u8(static_cast<uint8_t>(w.data.size()));
    out.raw(w.data);
  }
  for (int number = 0; number < layout.log_count; ++number) {
    std::vector<const Contact*>& log = delivered[static_cast<size_t>(number)];
    std::sort(log.begin(), log.end(), [](const Contact* a, const Contact* b) { return a->sequence < b->sequence; });
    out.u32(static_cast<uint32_t>(log.size()));
    for (const Contact* c : log) {
      out.u64(c->id.instance);
      out.u32(c->id.counter);
      out.u64(c->sequence);
      out.raw(c->delivered_record.data(), kClubRecordSize);
      out.u64(c->edit_id.instance);
      out.u32(c->edit_id.counter);
      out.u64(c->edit_sequence);
    }
  }
  out.u32(static_cast<uint32_t>(deleted_.size()));
  for (const auto& entry : deleted_) {
    out.u64(entry.first.instance);
    out.u32(entry.first.counter);
    out.u8(static_cast<uint8_t>(entry.second.log.number()));
    out.u64(entry.second.log_sequence);
    out.u64(entry.second.delete_id.instance);
    out.u32(entry.second.delete_id.counter);
    out.u64(entry.second.sequence);
  }
  out.u32(club_crc32(out.bytes()));
  return out.bytes();
}

Why ClubLog::restore(const std::vector<uint8_t>& bytes) {
  clear();
  auto fail = [this](const std::string& fault) {
    clear();
    return Why::because("club state: " + fault);
  };
  if (bytes.size() < 4 + 1 + 4) return fail("too short");
  ByteReader check(bytes.data() + bytes.size() - 4, 4);
  if (club_crc32(bytes.data(), bytes.size() - 4) != check.u32()) return fail("damaged (its check fails)");
  ByteReader in(bytes.data(), bytes.size() - 4);
  const uint8_t* magic = in.take(4);
  if (magic == nullptr || !std::equal(magic, magic + 4, kStateMagic)) return fail("not a club state file");
  const StateLayout* layout = layout_of_version(in.u8());
  if (layout == nullptr) return fail("a version this program does not read");
  const int log_count = layout->log_count;
  const bool second = layout->has_identity;
  const std::string name = in.short_text();
  if (name != position_) return fail("it belongs to position " + name + ", not " + position_);
  if (second) {
    club_identity_ = in.u64();
    stream_created_ns_ = static_cast<int64_t>(in.u64());
  }
  if (layout->has_gota) {
    gota_call_ = in.short_text();
    if (!gota_call_.empty() && !is_gota_call(gota_call_)) return fail("the GOTA station's call is no call sign");
  }
  last_sequence_ = in.u64();
  if (last_sequence_ >= (uint64_t{1} << 63)) return fail("stream sequence out of range");
  counts_.applied = in.u64();
  counts_.no_effect = in.u64();
  counts_.repeats = in.u64();
  counts_.gaps = in.u64();
  counts_.refused = in.u64();
  counts_.last_refusal = in.short_text();
  if (counts_.last_refusal.size() > kMostReason) return fail("a refusal's reason too long");

  const uint32_t origins = in.u32();
  uint64_t previous = 0;
  for (uint32_t i = 0; i < origins && in.ok(); ++i) {
    const uint64_t instance = in.u64();
    Origin origin;
    origin.highest = in.u32();
    origin.name = in.short_text();
    if (instance <= previous || origin.highest == 0 || !is_position_name(origin.name))
      return fail("instance table out of order or unfit");
    const uint32_t skipped = layout->has_skipped ? in.u32() : 0;
    if (skipped > kMostSkippedCounters) return fail("too many counters passed over");
    for (uint32_t k = 0; k < skipped && in.ok(); ++k) {
      const uint32_t counter = in.u32();
      if (counter == 0 || counter >= origin.highest || (!origin.skipped.empty() && counter <= *origin.skipped.rbegin()))
        return fail("counters passed over out of order");
      origin.skipped.insert(counter);
    }
    previous = instance;
    origins_[instance] = origin;
  }

  struct Kept {
    Change change;
    std::vector<uint8_t> data;
    Answer answer;
    uint64_t sequence;
  };
  std::vector<Kept> waiting;
  const uint32_t waiting_count = in.u32();
  for (uint32_t i = 0; i < waiting_count && in.ok(); ++i) {
    Kept k;
    const uint8_t answer = in.u8();
    k.sequence = in.u64();
    const size_t length = in.u8();
    const uint8_t* data = in.take(length);
    if (data == nullptr) break;
    k.data.assign(data, data + length);
    const ChangeCheck decoded = decode_change(data, length, k.change);
    if (answer > 2 || (answer == 1) != (k.sequence != 0)) return fail("a waiting change's answer is unfit");
    if (!decoded.ok()) return fail("a waiting change: " + decoded.why.reason);
    if (k.change.origin != position_) return fail("a waiting change of position " + k.change.origin);
    k.answer = static_cast<Answer>(answer);
    waiting.push_back(std::move(k));
  }

  for (int number = 0; number < log_count && in.ok(); ++number) {
    const LogRef ref = LogRef::of_number(number);
    Log& log = logs_[static_cast<size_t>(number)];
    const uint32_t count = in.u32();
    if (count > kClubMostContacts) return fail("more than " + std::to_string(kClubMostContacts) + " contacts in a log");
    uint64_t sequence = 0;
    log.shown.reserve(count);
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
      ContactId id;
      id.instance = in.u64();
      id.counter = in.u32();
      const uint64_t at = in.u64();
      const uint8_t* record = in.take(kClubRecordSize);
      if (record == nullptr) break;
      if (!id.valid() || at <= sequence || at > last_sequence_) return fail("a contact out of order");
      auto origin = origins_.find(id.instance);
      if (origin == origins_.end() || !origin->second.applied(id.counter))
        return fail("a contact of a change never applied");
      if (contacts_.count(id) != 0) return fail("a contact twice");
      sequence = at;
      Contact& c = contacts_[id];
      c.id = id;
      c.log = ref;
      c.delivered = true;
      c.sequence = at;
      std::copy(record, record + kClubRecordSize, c.delivered_record.begin());
      const Why fault = record_fault(c.delivered_record);
      if (!fault.ok()) return fail("a contact's record: " + fault.reason);
      if (second) {
        c.edit_id.instance = in.u64();
        c.edit_id.counter = in.u32();
        c.edit_sequence = in.u64();
        if (c.edit_id.valid() != (c.edit_sequence != 0) || c.edit_sequence > last_sequence_ ||
            (c.edit_id.valid() && c.edit_sequence <= at))
          return fail("a contact's last edit out of order");
      }
      c.shown = true;
      c.key = at;
      c.shown_record = c.delivered_record;
      log.shown.push_back(Shown{at, &c});
      add_call(log, c.shown_record, at);
      ++log.delivered;
      ++delivered_contacts_;
    }
  }
  const uint32_t deletes = second ? in.u32() : 0;
  for (uint32_t i = 0; i < deletes && in.ok(); ++i) {
    ContactId id;
    id.instance = in.u64();
    id.counter = in.u32();
    const uint8_t number = in.u8();
    Deleted d;
    d.log_sequence = in.u64();
    d.delete_id.instance = in.u64();
    d.delete_id.counter = in.u32();
    d.sequence = in.u64();
    if (!in.ok()) break;
    if (!id.valid() || !d.delete_id.valid() || number >= (layout->has_gota ? kClubLogCount : kClubStationLogCount) ||
        d.log_sequence == 0 || d.sequence <= d.log_sequence || d.sequence > last_sequence_ || deleted_.count(id) != 0 ||
        (!deleted_.empty() && !(deleted_.rbegin()->first < id)))
      return fail("a deleted contact out of order");
    d.log = LogRef::of_number(number);
    deleted_[id] = d;
  }
  if (!in.ended()) return fail("not as long as its contents");

  for (Kept& k : waiting) {
    if (outbox_rank_.count(k.change.id) != 0) return fail("a waiting change twice");
    auto found = contacts_.find(k.change.contact);
    if (k.change.kind == ChangeKind::kLog && found != contacts_.end())
      return fail("a waiting contact that is known already");
    add_waiting(k.change, std::move(k.data), k.answer, k.sequence);
    refresh(k.change.contact, nullptr);
  }
  for (int number = 0; number < kClubLogCount; ++number) {
    const std::vector<uint8_t> file = log_file(LogRef::of_number(number));
    restored_files_[static_cast<size_t>(number)] = {file.size(), club_crc32(file)};
  }
  for (const auto& entry : outbox_)
    if (entry.second.change.id.instance == instance_)
      next_counter_ = std::max(next_counter_, entry.second.change.id.counter + 1);
  return {};
}

bool ClubLog::replay(const ClubEvent& event) {
  switch (event.kind) {
    case ClubEventKind::kLocal: {
      LocalChange local;
      if (!decode_change(event.change.data(), event.change.size(), local.change).ok()) return false;
      local.data = event.change;
      return commit(local).ok();
    }
    case ClubEventKind::kDelivered: {
      // Journaled only once its subject and id were found to be its own.
      Change change;
      if (event.sequence <= last_sequence_ || event.sequence >= (uint64_t{1} << 63) ||
          !decode_change(event.change.data(), event.change.size(), change).ok())
        return false;
      last_sequence_ = event.sequence;
      return deliver_change(change, event.sequence, nullptr).outcome != DeliveryOutcome::kRefused;
    }
    case ClubEventKind::kRefused:
      if (event.sequence <= last_sequence_ || event.sequence >= (uint64_t{1} << 63)) return false;
      last_sequence_ = event.sequence;
      ++counts_.refused;
      counts_.last_refusal = event.reason;
      return true;
    case ClubEventKind::kAcknowledged:
      acknowledged(event.id, event.sequence, event.refused);
      return true;
  }
  return false;
}

std::string club_state_position(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 4 + 1 + 4) return {};
  ByteReader check(bytes.data() + bytes.size() - 4, 4);
  if (club_crc32(bytes.data(), bytes.size() - 4) != check.u32()) return {};
  ByteReader in(bytes.data(), bytes.size() - 4);
  const uint8_t* magic = in.take(4);
  if (magic == nullptr || !std::equal(magic, magic + 4, kStateMagic) || layout_of_version(in.u8()) == nullptr)
    return {};
  return in.short_text();
}

namespace {

// What of an event read past damage is kept: this position's own changes
// and the hub's answers; whether it was one of those and fitted.
bool keep_past_damage(ClubLog& club, const ClubEvent& event) {
  if (event.kind == ClubEventKind::kLocal) return club.keep_waiting(event.change);
  if (event.kind == ClubEventKind::kAcknowledged) club.replay(event);
  return false;
}

}  // namespace

ClubReplay replay_club_journal(ClubLog& club, const ClubJournal& journal) {
  ClubReplay result;
  result.fitting_bytes = journal.valid_bytes;
  for (const ClubEvent& event : journal.events) {
    if (!result.fits) {
      result.kept += keep_past_damage(club, event) ? 1 : 0;
    } else if (!club.replay(event)) {
      result.fits = false;
      result.fitting_bytes = event.begin;
    } else {
      ++result.applied;
    }
  }
  for (const ClubEvent& event : journal.past_damage) result.kept += keep_past_damage(club, event) ? 1 : 0;
  return result;
}

bool ClubLog::keep_waiting(const std::vector<uint8_t>& change_bytes) {
  Change change;
  if (!decode_change(change_bytes.data(), change_bytes.size(), change).ok()) return false;
  if (change.origin != position_ || outbox_rank_.count(change.id) != 0) return false;
  auto origin = origins_.find(change.id.instance);
  if (origin != origins_.end() && origin->second.applied(change.id.counter)) return false;
  auto known = contacts_.find(change.contact);
  if (change.kind == ChangeKind::kLog && known != contacts_.end()) return false;
  if (change.id.instance == instance_ && change.id.counter >= next_counter_) next_counter_ = change.id.counter + 1;
  add_waiting(change, change_bytes, Answer::kNone, 0);
  refresh(change.contact, nullptr);
  return true;
}

std::vector<std::vector<uint8_t>> ClubLog::salvage_waiting(const std::vector<uint8_t>& damaged_state) const {
  // Each waiting change stands whole in the state file, as it is published:
  // found by its own shape (its version, kind and this position's name, then
  // a change of the size its head gives that decodes), wherever the damage left it and whatever stands
  // around it.
  std::vector<std::vector<uint8_t>> kept;
  const size_t name_length = position_.size();
  const uint8_t* bytes = damaged_state.data();
  for (size_t at = 0; at + 3 + name_length <= damaged_state.size(); ++at) {
    const uint8_t* head = bytes + at;
    if (head[2] != name_length || !std::equal(position_.begin(), position_.end(), head + 3)) continue;
    const size_t size = change_size_of_head(head, damaged_state.size() - at);
    Change change;
    if (size == 0 || at + size > damaged_state.size() || !decode_change(head, size, change).ok()) continue;
    kept.emplace_back(head, head + size);
    at += size - 1;
  }
  return kept;
}
