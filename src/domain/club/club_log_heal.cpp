// Healing a hub that lost changes of the club log: what this position
// sends again, and taking the stream afresh once the hub holds it.
#include <algorithm>
#include <utility>

#include "domain/club/club_log.h"
#include "domain/club/club_message_id.h"

void ClubLog::follow_stream(uint64_t club_identity, int64_t created_ns) {
  club_identity_ = club_identity;
  stream_created_ns_ = created_ns;
}

Outgoing ClubLog::message_of(const Change& change) const {
  // On this position's heal subject, which its secret may publish to whoever
  // made the change, under the change's own identity: every position that
  // heals sends its copy under the same id, so the hub stores the first and
  // answers the others as duplicates (see is_copy_of for trusting that).
  return {heal_subject_tail(position_), change_id_text(change.id), encode_change(change), change.id};
}

Outgoing ClubLog::keyed_copy(const Outgoing& copy) const {
  Outgoing out = copy;
  out.message_id = change_message_id(copy.id, id_key_);
  return out;
}

bool is_copy_of(const ClubDelivery& stored, const Outgoing& copy) {
  Change theirs;
  Change ours;
  if (!decode_message(stored.subject_tail, stored.message_id, stored.data.data(), stored.data.size(), theirs).ok())
    return false;
  if (!decode_change(copy.data.data(), copy.data.size(), ours).ok()) return false;
  // The record may differ: another position may have held the contact at
  // another edit when the hub was lost, and the last edit is sent too.
  return theirs.origin == ours.origin && theirs.id == ours.id && theirs.kind == ours.kind &&
         theirs.contact == ours.contact && theirs.log == ours.log;
}

std::vector<Outgoing> ClubLog::heal_changes(uint64_t kept) {
  // Each by the place the old stream gave it, so that every position sends
  // its copies in one order: a change after the one it builds on, and each
  // position's changes in the order it counted them.
  std::vector<std::pair<uint64_t, Change>> changes;
  auto owner = [this](const ChangeId& id) {
    auto found = origins_.find(id.instance);
    return found != origins_.end() ? found->second.name : std::string();
  };
  // The GOTA station's contacts go under the call the club log knows for it.
  auto call_of = [this](LogRef log) { return log.gota ? gota_call_ : std::string(); };
  for (const auto& entry : contacts_) {
    const Contact& c = entry.second;
    if (!c.delivered) continue;
    if (c.sequence > kept) {
      changes.push_back(
          {c.sequence, Change{owner(c.id), c.id, ChangeKind::kLog, c.id, c.log, c.delivered_record, call_of(c.log)}});
    }
    if (c.edit_id.valid() && c.edit_sequence > kept) {
      changes.push_back({c.edit_sequence, Change{owner(c.edit_id), c.edit_id, ChangeKind::kEdit, c.id, c.log,
                                                 c.delivered_record, call_of(c.log)}});
    }
  }
  for (const auto& entry : deleted_) {
    const Deleted& d = entry.second;
    if (d.log_sequence <= kept && d.sequence > kept) {
      changes.push_back(
          {d.sequence,
           Change{owner(d.delete_id), d.delete_id, ChangeKind::kDelete, entry.first, d.log, {}, call_of(d.log)}});
    }
  }
  for (auto& entry : outbox_) {
    Waiting& w = entry.second;
    if (w.answer != Answer::kStored || w.sequence <= kept) continue;
    changes.push_back({w.sequence, w.change});
    w.answer = Answer::kNone;
    w.sequence = 0;
  }
  std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Outgoing> out;
  out.reserve(changes.size());
  for (const auto& entry : changes) {
    if (check_change(entry.second).ok()) out.push_back(message_of(entry.second));
  }
  return out;
}

std::vector<ListEdit> ClubLog::forget_stream() {
  std::vector<std::pair<uint64_t, ContactId>> delivered;
  for (auto& entry : contacts_) {
    if (!entry.second.delivered) continue;
    entry.second.delivered = false;
    delivered.push_back({entry.second.sequence, entry.first});
  }
  for (Log& log : logs_) log.delivered = 0;
  delivered_contacts_ = 0;
  // From the end of each log: the lists shrink where it is cheapest.
  std::sort(delivered.begin(), delivered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<ListEdit> edits;
  for (const auto& entry : delivered) refresh(entry.second, &edits);
  last_sequence_ = 0;
  counts_ = {};
  origins_.clear();
  deleted_.clear();
  return edits;
}
