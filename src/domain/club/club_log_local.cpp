// The changes made at this position: prepared, committed once journaled,
// waiting until the stream brings them back, published in the order made.
#include "domain/club/club_log.h"
#include "domain/club/club_message_id.h"

Prepared ClubLog::prepare(ChangeKind kind, LogRef log, const ContactId& contact, const ClubRecord& record,
                          const std::string& gota_call) {
  Prepared prepared;
  if (next_counter_ == 0) {
    prepared.why = Why::because("this start has made all the changes it can count: start again");
    return prepared;
  }
  Change& change = prepared.local.change;
  change.origin = position_;
  change.id = {instance_, next_counter_++};
  change.kind = kind;
  change.contact = kind == ChangeKind::kLog ? change.id : contact;
  change.log = log;
  if (kind != ChangeKind::kDelete) change.record = record;
  if (log.gota) change.gota_call = gota_call;
  const ChangeCheck check = check_change(change);
  if (!check.ok()) {
    prepared.why = check.why;
    return prepared;
  }
  prepared.local.data = encode_change(change);
  ClubEvent event;
  event.kind = ClubEventKind::kLocal;
  event.change = prepared.local.data;
  prepared.local.journal = club_journal_record(event);
  return prepared;
}

Prepared ClubLog::prepare_log(LogRef log, const ClubRecord& record, const std::string& gota_call) {
  Prepared refused;
  if (!log.valid()) {
    refused.why = Why::because("no band and mode of the lists");
  } else if (size(log) >= kClubMostContacts) {
    refused.why = Why::because("the log holds " + std::to_string(kClubMostContacts) + " contacts: no more");
  } else {
    const Why fault = record_fault(record);
    if (!fault.ok()) refused.why = fault.within("the contact cannot be sent to the club: ");
  }
  if (!refused.ok()) return refused;
  return prepare(ChangeKind::kLog, log, {}, record, gota_call);
}

Prepared ClubLog::prepare_edit(LogRef log, int index, const ClubRecord& record, const std::string& gota_call) {
  Prepared refused;
  if (!log.valid() || index < 0 || static_cast<size_t>(index) >= size(log)) {
    refused.why = Why::because("no such contact in the log");
  } else {
    const Why fault = record_fault(record);
    if (!fault.ok()) refused.why = fault.within("the edit cannot be sent to the club: ");
  }
  if (!refused.ok()) return refused;
  return prepare(ChangeKind::kEdit, log, contact_id(log, index), record, gota_call);
}

Prepared ClubLog::prepare_delete(LogRef log, int index, const std::string& gota_call) {
  if (!log.valid() || index < 0 || static_cast<size_t>(index) >= size(log)) {
    Prepared refused;
    refused.why = Why::because("no such contact in the log");
    return refused;
  }
  return prepare(ChangeKind::kDelete, log, contact_id(log, index), {}, gota_call);
}

Why ClubLog::commit_fault(const Change& change) const {
  const ChangeCheck check = check_change(change);
  if (!check.ok()) return check.why;
  if (change.origin != position_)
    return Why::because("a change of position " + change.origin + ", not of " + position_);
  if (outbox_rank_.count(change.id) != 0)
    return Why::because("change " + change_id_text(change.id) + " is waiting already");
  auto found = contacts_.find(change.contact);
  if (change.kind == ChangeKind::kLog) {
    if (found != contacts_.end())
      return Why::because("contact " + change_id_text(change.contact) + " is known already");
    if (size(change.log) >= kClubMostContacts) return Why::because("the log is full");
    return {};
  }
  if (found == contacts_.end() || !found->second.shown || found->second.log != change.log)
    return Why::because("contact " + change_id_text(change.contact) + " is not in the log");
  return {};
}

Committed ClubLog::commit(const LocalChange& local) {
  Committed result;
  result.why = commit_fault(local.change);
  if (!result.ok()) return result;
  const Change& change = local.change;
  // A change replayed from an earlier run under this instance keeps the counting ahead of it.
  if (change.id.instance == instance_ && change.id.counter >= next_counter_) next_counter_ = change.id.counter + 1;
  add_waiting(change, local.data, Answer::kNone, 0);
  if (change.log.gota) gota_call_ = change.gota_call;
  refresh(change.contact, &result.edits);
  result.publish = {change.origin, change_message_id(change.id, id_key_), local.data, change.id};
  return result;
}

void ClubLog::add_waiting(const Change& change, std::vector<uint8_t> data, Answer answer, uint64_t sequence) {
  const uint64_t rank = next_rank_++;
  outbox_[rank] = Waiting{change, std::move(data), answer, sequence};
  outbox_rank_[change.id] = rank;
  Contact& c = contacts_[change.contact];
  if (change.kind == ChangeKind::kLog || (!c.delivered && c.pending.empty())) {
    // A new contact, or one known here only by its waiting changes.
    c.id = change.contact;
    c.log = change.log;
  }
  c.pending.push_back(rank);
}

ContactId ClubLog::end_waiting(const ChangeId& id) {
  auto found = outbox_rank_.find(id);
  const uint64_t rank = found->second;
  const ContactId contact = outbox_.at(rank).change.contact;
  outbox_.erase(rank);
  outbox_rank_.erase(found);
  auto c = contacts_.find(contact);
  if (c == contacts_.end()) return contact;
  std::vector<uint64_t>& pending = c->second.pending;
  for (auto at = pending.begin(); at != pending.end(); ++at)
    if (*at == rank) {
      pending.erase(at);
      break;
    }
  return contact;
}

std::vector<uint8_t> ClubLog::acknowledged(const ChangeId& id, uint64_t sequence, bool refused) {
  auto found = outbox_rank_.find(id);
  if (found == outbox_rank_.end() || (!refused && sequence == 0)) return {};
  Waiting& waiting = outbox_.at(found->second);
  waiting.answer = refused ? Answer::kRefused : Answer::kStored;
  waiting.sequence = refused ? 0 : sequence;
  ClubEvent event;
  event.kind = ClubEventKind::kAcknowledged;
  event.id = id;
  event.sequence = waiting.sequence;
  event.refused = refused;
  return club_journal_record(event);
}

std::vector<Outgoing> ClubLog::unsent() const {
  std::vector<Outgoing> out;
  for (const auto& entry : outbox_) {
    const Waiting& w = entry.second;
    if (w.answer == Answer::kNone)
      out.push_back({w.change.origin, change_message_id(w.change.id, id_key_), w.data, w.change.id});
  }
  return out;
}

size_t ClubLog::unsent_changes() const {
  size_t count = 0;
  for (const auto& entry : outbox_) count += entry.second.answer == Answer::kNone ? 1 : 0;
  return count;
}

bool ClubLog::is_unsent(const ChangeId& id) const {
  auto found = outbox_rank_.find(id);
  return found != outbox_rank_.end() && outbox_.at(found->second).answer == Answer::kNone;
}

size_t ClubLog::refused_changes() const {
  size_t count = 0;
  for (const auto& entry : outbox_) count += entry.second.answer == Answer::kRefused ? 1 : 0;
  return count;
}

uint64_t ClubLog::misplaced_change() const {
  // A change stored at a place already taken would have come back there.
  uint64_t first = 0;
  for (const auto& entry : outbox_) {
    const Waiting& w = entry.second;
    if (w.answer == Answer::kStored && w.sequence <= last_sequence_ && (first == 0 || w.sequence < first))
      first = w.sequence;
  }
  return first;
}
