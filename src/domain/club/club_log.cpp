// The club log's order, what the stream's changes do to it, and what the
// program is shown of it.
#include "domain/club/club_log.h"

#include <algorithm>
#include <unordered_set>

#include "domain/club/club_bytes.h"

namespace {

// Waiting contacts stand after every delivered one: their keys have the top
// bit set, a stream sequence never does (deliveries of a higher one are refused).
constexpr uint64_t kWaitingKey = uint64_t{1} << 63;

ListEdit edit(ListEdit::Kind kind, LogRef log, size_t index, const ClubRecord& record = {}) {
  return {kind, log, static_cast<int>(index), record};
}

}  // namespace

ClubLog::ClubLog(std::string position, uint64_t instance, uint64_t id_key)
    : position_(std::move(position)), instance_(instance), id_key_(id_key) {}

void ClubLog::clear() {
  next_counter_ = 1;
  last_sequence_ = 0;
  counts_ = {};
  origins_.clear();
  outbox_.clear();
  outbox_rank_.clear();
  next_rank_ = 1;
  contacts_.clear();
  deleted_.clear();
  club_identity_ = 0;
  stream_created_ns_ = 0;
  gota_call_.clear();
  for (Log& log : logs_) log = {};
  delivered_contacts_ = 0;
  restored_files_ = {};
}

Delivered ClubLog::refuse_delivery(uint64_t sequence, ChangeCheck check) {
  Delivered result;
  result.outcome = DeliveryOutcome::kRefused;
  ++counts_.refused;
  counts_.last_refusal = check.why.reason;
  ClubEvent event;
  event.kind = ClubEventKind::kRefused;
  event.sequence = sequence;
  event.refusal = static_cast<uint8_t>(check.refusal);
  event.reason = check.why.reason;
  if (sequence != 0) result.journal = club_journal_record(event);
  result.check = std::move(check);
  return result;
}

Delivered ClubLog::deliver(const ClubDelivery& delivery) {
  if (delivery.sequence == 0 || delivery.sequence >= kWaitingKey)
    return refuse_delivery(
        0, {ChangeRefusal::kSequence, Why::because("stream sequence " + std::to_string(delivery.sequence))});
  if (delivery.sequence <= last_sequence_) {
    Delivered already;
    already.outcome = DeliveryOutcome::kAlready;
    return already;
  }
  last_sequence_ = delivery.sequence;
  Change change;
  ChangeCheck check =
      decode_message(delivery.subject_tail, delivery.message_id, delivery.data.data(), delivery.data.size(), change);
  if (!check.ok()) return refuse_delivery(delivery.sequence, std::move(check));
  return deliver_change(change, delivery.sequence, &delivery.data);
}

Delivered ClubLog::deliver_change(const Change& change, uint64_t sequence, const std::vector<uint8_t>* data) {
  auto owner = origins_.find(change.id.instance);
  if (owner != origins_.end() && owner->second.name != change.origin)
    return refuse_delivery(
        sequence,
        {ChangeRefusal::kOwner, Why::because("instance " + change_id_text(change.id).substr(0, 16) +
                                             " belongs to position " + owner->second.name + ", not " + change.origin)});
  const uint32_t highest = owner != origins_.end() ? owner->second.highest : 0;
  if (change.id.counter > highest && change.id.counter - highest > kMostCounterGap)
    return refuse_delivery(
        sequence, {ChangeRefusal::kCounter, Why::because("counter " + std::to_string(change.id.counter) + " of " +
                                                         change.origin + " after " + std::to_string(highest))});
  if (owner == origins_.end() && origins_.size() >= kClubMostInstances)
    return refuse_delivery(sequence,
                           {ChangeRefusal::kInstances,
                            Why::because("more than " + std::to_string(kClubMostInstances) +
                                         " starts of positions: " + change.origin + "'s new one is not taken")});
  if (change.kind == ChangeKind::kLog && delivered_contacts_ >= kClubMostAllContacts)
    return refuse_delivery(
        sequence, {ChangeRefusal::kFull, Why::because("the club log holds " + std::to_string(kClubMostAllContacts) +
                                                      " contacts: " + change.origin + "'s is not taken")});
  Delivered result;
  if (data != nullptr) result.journal = club_journal_delivered(sequence, *data);
  Origin& origin = origins_[change.id.instance];
  if (origin.applied(change.id.counter)) {
    ++counts_.repeats;
    result.outcome = DeliveryOutcome::kRepeat;
    return result;
  }
  if (change.id.counter <= origin.highest) {
    origin.skipped.erase(change.id.counter);  // passed over before, and here now
  } else {
    if (change.id.counter > origin.highest + 1) {
      ++counts_.gaps;
      for (uint32_t counter = origin.highest + 1; counter < change.id.counter; ++counter)
        origin.skipped.insert(counter);
      while (origin.skipped.size() > kMostSkippedCounters) origin.skipped.erase(origin.skipped.begin());
    }
    origin.highest = change.id.counter;
  }
  origin.name = change.origin;
  if (change.log.gota) gota_call_ = change.gota_call;

  // A change of this position that came back. The stream's copy is the one
  // that counts, should it differ from what was sent.
  result.own = outbox_rank_.count(change.id) != 0;
  const ContactId was_about = result.own ? end_waiting(change.id) : ContactId{};
  if (result.own && change.kind == ChangeKind::kLog) {
    // A contact that comes back in another log leaves the list it stood in first.
    auto c = contacts_.find(was_about);
    if (c != contacts_.end() && c->second.log != change.log) refresh(was_about, &result.edits);
  }
  const ContactId touched = change.contact;
  const bool overtaken = overtaken_edit(change);
  const bool applied = !overtaken && apply_delivered(change, sequence);
  result.outcome = applied ? DeliveryOutcome::kApplied : DeliveryOutcome::kNoEffect;
  ++(applied ? counts_.applied : counts_.no_effect);
  if (result.own && !applied && !overtaken && change.kind == ChangeKind::kEdit) {
    result.edit_lost = true;
    result.lost_record = change.record;
  }
  if (applied || result.own) refresh(touched, &result.edits);
  if (result.own && was_about != touched) refresh(was_about, &result.edits);
  return result;
}

bool ClubLog::overtaken_edit(const Change& change) const {
  if (change.kind != ChangeKind::kEdit) return false;
  auto found = contacts_.find(change.contact);
  if (found == contacts_.end() || !found->second.delivered) return false;
  const ChangeId& last = found->second.edit_id;
  return last.instance == change.id.instance && last.counter > change.id.counter;
}

bool ClubLog::apply_delivered(const Change& change, uint64_t sequence) {
  Log& log = logs_[static_cast<size_t>(change.log.number())];
  auto found = contacts_.find(change.contact);
  if (change.kind == ChangeKind::kLog) {
    if (found != contacts_.end() && found->second.delivered) return false;  // known already
    if (log.delivered >= kClubMostContacts) return false;                   // the log file holds no more
    Contact& c = found != contacts_.end() ? found->second : contacts_[change.contact];
    c.id = change.contact;
    c.log = change.log;
    c.delivered = true;
    c.sequence = sequence;
    c.delivered_record = change.record;
    ++log.delivered;
    ++delivered_contacts_;
    return true;
  }
  if (found == contacts_.end() || !found->second.delivered || found->second.log != change.log) return false;
  Contact& c = found->second;
  if (change.kind == ChangeKind::kEdit) {
    c.delivered_record = change.record;
    c.edit_id = change.id;
    c.edit_sequence = sequence;
  } else {
    c.delivered = false;
    --log.delivered;
    --delivered_contacts_;
    deleted_[change.contact] = {change.log, c.sequence, change.id, sequence};
  }
  return true;
}

void ClubLog::refresh(const ContactId& id, std::vector<ListEdit>* edits) {
  auto found = contacts_.find(id);
  if (found == contacts_.end()) return;
  Contact& c = found->second;
  // What the program shows: the delivered contact, with this position's
  // waiting changes over it in the order they were made.
  bool shown = c.delivered;
  uint64_t key = c.sequence;
  ClubRecord record = c.delivered_record;
  for (uint64_t rank : c.pending) {
    const Change& change = outbox_.at(rank).change;
    if (change.kind == ChangeKind::kLog) {
      if (!c.delivered && !shown) {
        shown = true;
        key = kWaitingKey | rank;
        record = change.record;
      }
    } else if (change.log != c.log) {
      // Of the contact as this position knew it, in a log the stream moved it from.
    } else if (change.kind == ChangeKind::kEdit) {
      if (shown) record = change.record;
    } else {
      shown = false;
    }
  }

  Log& log = logs_[static_cast<size_t>(c.log.number())];
  auto note = [&](ListEdit e) {
    if (edits != nullptr) edits->push_back(e);
  };
  if (c.shown && shown && c.key == key) {
    if (record != c.shown_record) {
      note(edit(ListEdit::Kind::kReplace, c.log, index_of(log, key), record));
      remove_call(log, c.shown_record, key);
      add_call(log, record, key);
      c.shown_record = record;
    }
  } else {
    size_t before = 0;
    if (c.shown) {
      before = index_of(log, c.key);
      log.shown.erase(log.shown.begin() + static_cast<std::ptrdiff_t>(before));
      remove_call(log, c.shown_record, c.key);
    }
    if (shown) {
      auto at = std::lower_bound(log.shown.begin(), log.shown.end(), key,
                                 [](const Shown& s, uint64_t k) { return s.key < k; });
      const size_t after = static_cast<size_t>(at - log.shown.begin());
      log.shown.insert(at, Shown{key, &c});
      add_call(log, record, key);
      // A contact that keeps its place (its own change came back) is no move.
      if (c.shown && before == after) {
        if (record != c.shown_record) note(edit(ListEdit::Kind::kReplace, c.log, after, record));
      } else {
        if (c.shown) note(edit(ListEdit::Kind::kRemove, c.log, before));
        note(edit(ListEdit::Kind::kInsert, c.log, after, record));
      }
    } else if (c.shown) {
      note(edit(ListEdit::Kind::kRemove, c.log, before));
    }
    c.shown = shown;
    c.key = key;
    c.shown_record = record;
  }
  if (!c.delivered && c.pending.empty()) contacts_.erase(found);
}

void ClubLog::add_call(Log& log, const ClubRecord& record, uint64_t key) {
  std::vector<uint64_t>& keys = log.calls[record_call(record)];
  keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
}

void ClubLog::remove_call(Log& log, const ClubRecord& record, uint64_t key) {
  auto found = log.calls.find(record_call(record));
  if (found == log.calls.end()) return;
  std::vector<uint64_t>& keys = found->second;
  auto at = std::lower_bound(keys.begin(), keys.end(), key);
  if (at != keys.end() && *at == key) keys.erase(at);
  if (keys.empty()) log.calls.erase(found);
}

size_t ClubLog::index_of(const Log& log, uint64_t key) {
  auto at =
      std::lower_bound(log.shown.begin(), log.shown.end(), key, [](const Shown& s, uint64_t k) { return s.key < k; });
  return static_cast<size_t>(at - log.shown.begin());
}

const ClubLog::Shown& ClubLog::shown_at(LogRef log, int index) const {
  return logs_[static_cast<size_t>(log.number())].shown.at(static_cast<size_t>(index));
}

const ClubRecord& ClubLog::record(LogRef log, int index) const { return shown_at(log, index).contact->shown_record; }

ContactId ClubLog::contact_id(LogRef log, int index) const { return shown_at(log, index).contact->id; }

bool ClubLog::waiting(LogRef log, int index) const { return (shown_at(log, index).key & kWaitingKey) != 0; }

bool ClubLog::is_dupe(LogRef log, int index) const {
  const Shown& s = shown_at(log, index);
  const Log& l = logs_[static_cast<size_t>(log.number())];
  return l.calls.at(record_call(s.contact->shown_record)).front() != s.key;
}

std::string ClubLog::logged_by(LogRef log, int index) const {
  const uint64_t instance = shown_at(log, index).contact->id.instance;
  if (instance == instance_) return position_;
  const auto origin = origins_.find(instance);
  return origin == origins_.end() ? std::string() : origin->second.name;
}

std::vector<ClubRecord> ClubLog::records(LogRef log) const {
  const Log& l = logs_[static_cast<size_t>(log.number())];
  std::vector<ClubRecord> out;
  out.reserve(l.shown.size());
  for (const Shown& s : l.shown) out.push_back(s.contact->shown_record);
  return out;
}

size_t ClubLog::unique_calls(const std::vector<LogRef>& logs) const {
  std::unordered_set<std::string> calls;
  for (LogRef log : logs)
    for (const auto& entry : logs_[static_cast<size_t>(log.number())].calls) calls.insert(entry.first);
  return calls.size();
}

bool ClubLog::owns_log_file(LogRef log, const std::vector<uint8_t>& bytes) const {
  const FileCheck& restored = restored_files_[static_cast<size_t>(log.number())];
  if (bytes.size() == restored.length && club_crc32(bytes) == restored.crc) return true;
  return bytes == log_file(log);
}
