// Positions of a club log for the tests, without a network: a hub that keeps
// one stream in memory (with a duplicate window that can pass), and positions
// that do with their ClubLog what the program does: journal before commit,
// mirror every list edit, publish in order one at a time, resend what was not
// answered, take deliveries in stream order, write their state file, crash
// and start again from the state file and the journal.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "domain/club/club_log.h"
#include "domain/contacts/contact.h"
#include "domain/logs/log_file.h"

constexpr LogRef k20CW{3, 0}, k20SSB{3, 1}, k20FM{3, 2}, k40CW{2, 0};

// A contact as the program builds it, in its file form.
inline ClubRecord club_record(const std::string& call, const std::string& klass = "2A",
                              const std::string& section = "NFL", int minute = 0) {
  LoggedContact c = {};
  copy_text(c.OPERATOR, "KA1ABC");
  copy_text(c.LOGGER, "N0CAL");
  copy_text(c.CALL, call.c_str());
  copy_text(c.CLASS, klass.c_str());
  copy_text(c.SECTION, section.c_str());
  c.OUTHR = 18;
  c.OUTMN = static_cast<int8_t>(minute % 60);
  c.OUTSE = 30;
  c.OUTMM = 6;
  c.OUTDD = 28;
  c.OUTYY = 126;
  ClubRecord r{};
  encode_contact(c, r.data());
  return r;
}

inline std::vector<std::string> calls_of(const std::vector<ClubRecord>& records) {
  std::vector<std::string> calls;
  for (const ClubRecord& r : records) calls.push_back(record_call(r));
  return calls;
}

// One message as the hub's stream keeps it.
struct StreamMessage {
  std::string subject_tail;
  std::string message_id;
  std::vector<uint8_t> data;
  uint64_t sequence;
};

// The hub's answer to one publish.
struct HubAnswer {
  uint64_t sequence = 0;
  bool duplicate = false;
};

// One stream, as JetStream keeps it: a message id seen within the duplicate
// window is not stored again; once the window has passed it is.
class FakeHub {
 public:
  HubAnswer publish(const Outgoing& out) {
    auto seen = window_.find(out.message_id);
    if (seen != window_.end()) return {seen->second, true};
    const uint64_t sequence = next_sequence_++;
    stream_.push_back({out.subject_tail, out.message_id, out.data, sequence});
    window_[out.message_id] = sequence;
    return {sequence, false};
  }
  // A message a test sends itself, on any subject.
  uint64_t inject(const std::string& tail, const std::string& id, const std::vector<uint8_t>& data) {
    const uint64_t sequence = next_sequence_++;
    stream_.push_back({tail, id, data, sequence});
    return sequence;
  }
  // A message a test sends itself under a message id, which the hub's
  // duplicate window then holds as any other.
  uint64_t inject_with_id(const std::string& tail, const std::string& id, const std::vector<uint8_t>& data) {
    const uint64_t sequence = inject(tail, id, data);
    window_[id] = sequence;
    return sequence;
  }
  void pass_duplicate_window() { window_.clear(); }
  const std::vector<StreamMessage>& stream() const { return stream_; }

 private:
  std::vector<StreamMessage> stream_;
  std::map<std::string, uint64_t> window_;
  uint64_t next_sequence_ = 1;
};

inline ClubDelivery delivery_of(const StreamMessage& m) { return {m.subject_tail, m.message_id, m.data, m.sequence}; }

// One position and the files it keeps: the state file and the club journal
// over it (in memory here; the program keeps them on disk).
class ClubPosition {
 public:
  // Its message ids' key is drawn from the instance here; the program draws it at random.
  static uint64_t id_key_of(uint64_t instance) { return instance * 0x9E3779B97F4A7C15ull + 1; }
  ClubPosition(std::string name, uint64_t instance)
      : name_(std::move(name)), club_(name_, instance, id_key_of(instance)) {
    journal_ = club_journal_header({});
  }

  const ClubLog& club() const { return club_; }
  ClubLog& club() { return club_; }
  const std::string& name() const { return name_; }
  const std::vector<uint8_t>& journal() const { return journal_; }
  const std::vector<uint8_t>& state() const { return state_; }
  std::vector<uint8_t>& journal() { return journal_; }

  // Logs a contact as the entry loop would: prepared, journaled, committed,
  // mirrored, queued for the link.
  void log(LogRef log, const ClubRecord& record) { make(club_.prepare_log(log, record)); }
  void edit(LogRef log, int index, const ClubRecord& record) { make(club_.prepare_edit(log, index, record)); }
  void remove(LogRef log, int index) { make(club_.prepare_delete(log, index)); }

  // The link sends its oldest change; the hub's answer may be lost on the way
  // (the link then sends the same change again later).
  bool send_one(FakeHub& hub, bool answer_lost = false) {
    if (queue_.empty()) return false;
    const HubAnswer answer = hub.publish(queue_.front());
    if (answer_lost) return true;
    append(club_.acknowledged(queue_.front().id, answer.sequence, false));
    queue_.pop_front();
    return true;
  }
  void send_all(FakeHub& hub) {
    while (send_one(hub)) {
    }
  }
  // The link's batch of the two oldest changes: the hub lost the first and
  // stored the second, so the first goes again and is stored after it.
  void send_first_after_second(FakeHub& hub) {
    ASSERT_GE(queue_.size(), 2u);
    const HubAnswer second = hub.publish(queue_[1]);
    const HubAnswer first = hub.publish(queue_[0]);
    append(club_.acknowledged(queue_[0].id, first.sequence, false));
    append(club_.acknowledged(queue_[1].id, second.sequence, false));
    queue_.pop_front();
    queue_.pop_front();
  }
  // The hub refuses the oldest change for good.
  void refuse_one() {
    ASSERT_FALSE(queue_.empty());
    append(club_.acknowledged(queue_.front().id, 0, true));
    queue_.pop_front();
  }

  // Takes up to `most` messages of the stream after the last one applied.
  size_t receive(const FakeHub& hub, size_t most = SIZE_MAX) {
    size_t taken = 0;
    for (const StreamMessage& m : hub.stream()) {
      if (taken == most) break;
      if (m.sequence <= club_.last_sequence()) continue;
      Delivered d = club_.deliver(delivery_of(m));
      append(d.journal);
      mirror(d.edits);
      ++taken;
    }
    return taken;
  }

  // Writes the state file as a checkpoint does: the mark, the state file,
  // then a new journal that follows it.
  void checkpoint() {
    std::vector<uint8_t> state = club_.encode_state();
    append(club_journal_mark(state));
    state_ = state;
    journal_ = club_journal_header(state_);
  }

  // The process ends at once: what is in memory goes, the files stay. It
  // starts again with a new instance, from the state file and the journal,
  // and its link sends every change the hub has not answered.
  void restart(uint64_t instance) {
    ClubLog fresh(name_, instance, id_key_of(instance));
    if (!state_.empty()) {
      const Why restored = fresh.restore(state_);
      ASSERT_TRUE(restored.ok()) << restored.reason;
    }
    const ClubJournal read = read_club_journal(journal_, state_);
    ASSERT_FALSE(read.damaged);
    ASSERT_FALSE(read.not_ours);
    const ClubReplay replay = replay_club_journal(fresh, read);
    ASSERT_TRUE(replay.fits);
    journal_.resize(read.valid_bytes);  // a torn end is cut off
    if (read.done || journal_.empty()) journal_ = club_journal_header(state_);
    club_ = std::move(fresh);
    for (LogRef log : all_logs()) lists_[static_cast<size_t>(log.number())] = club_.records(log);
    queue_.clear();
    for (const Outgoing& out : club_.unsent()) queue_.push_back(out);
  }

  // The files of another position's folder, copied into this one's.
  void take_files(const ClubPosition& other) {
    state_ = other.state_;
    journal_ = other.journal_;
  }

  // The process ends while it appends a change to its journal: `cut` bytes of
  // the record reach the disk, and the change is never committed.
  void crash_while_journaling(LogRef log, const ClubRecord& record, size_t cut, uint64_t instance) {
    const Prepared prepared = club_.prepare_log(log, record);
    ASSERT_TRUE(prepared.ok());
    ASSERT_LT(cut, prepared.local.journal.size());
    journal_.insert(journal_.end(), prepared.local.journal.begin(),
                    prepared.local.journal.begin() + static_cast<std::ptrdiff_t>(cut));
    restart(instance);
  }

  // The list that the program would show for a log, as mirrored by the edits.
  const std::vector<ClubRecord>& list(LogRef log) const { return lists_[static_cast<size_t>(log.number())]; }
  size_t queued() const { return queue_.size(); }
  // Every change this position committed, in order.
  const std::vector<ChangeId>& made() const { return made_; }

  static std::vector<LogRef> all_logs() {
    std::vector<LogRef> logs;
    for (int n = 0; n < kClubLogCount; ++n) logs.push_back(LogRef::of_number(n));
    return logs;
  }

 private:
  void make(const Prepared& prepared) {
    ASSERT_TRUE(prepared.ok()) << prepared.why.reason;
    append(prepared.local.journal);
    Committed committed = club_.commit(prepared.local);
    ASSERT_TRUE(committed.ok()) << committed.why.reason;
    mirror(committed.edits);
    queue_.push_back(committed.publish);
    made_.push_back(committed.publish.id);
  }
  void append(const std::vector<uint8_t>& record) { journal_.insert(journal_.end(), record.begin(), record.end()); }
  void mirror(const std::vector<ListEdit>& edits) {
    for (const ListEdit& e : edits) {
      std::vector<ClubRecord>& list = lists_[static_cast<size_t>(e.log.number())];
      ASSERT_GE(e.index, 0);
      const size_t at = static_cast<size_t>(e.index);
      switch (e.kind) {
        case ListEdit::Kind::kInsert:
          ASSERT_LE(at, list.size());
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), e.record);
          break;
        case ListEdit::Kind::kReplace:
          ASSERT_LT(at, list.size());
          list[at] = e.record;
          break;
        case ListEdit::Kind::kRemove:
          ASSERT_LT(at, list.size());
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
          break;
      }
    }
  }

  std::string name_;
  ClubLog club_;
  std::vector<uint8_t> state_;
  std::vector<uint8_t> journal_;
  std::deque<Outgoing> queue_;
  std::vector<ChangeId> made_;
  std::array<std::vector<ClubRecord>, kClubLogCount> lists_;
};

// The club log as the rules make it from the stream alone, written plainly:
// what every position must hold once it has seen the whole stream and waits
// for nothing.
inline std::array<std::vector<ClubRecord>, kClubLogCount> model_logs(const std::vector<StreamMessage>& stream) {
  struct Entry {
    ContactId id;
    ClubRecord record;
  };
  std::array<std::vector<Entry>, kClubLogCount> logs;
  std::map<uint64_t, std::pair<uint32_t, std::string>> seen;  // instance: highest counter, owner
  for (const StreamMessage& m : stream) {
    Change c;
    if (!decode_message(m.subject_tail, m.message_id, m.data.data(), m.data.size(), c).ok()) continue;
    auto owner = seen.find(c.id.instance);
    if (owner != seen.end() && (owner->second.second != c.origin || c.id.counter <= owner->second.first)) continue;
    seen[c.id.instance] = {c.id.counter, c.origin};
    std::vector<Entry>& log = logs[static_cast<size_t>(c.log.number())];
    auto found = log.begin();
    while (found != log.end() && found->id != c.contact) ++found;
    if (c.kind == ChangeKind::kLog) {
      bool known = false;
      for (const auto& other : logs)
        for (const Entry& e : other) known = known || e.id == c.contact;
      if (!known && log.size() < kClubMostContacts) log.push_back({c.contact, c.record});
    } else if (found != log.end()) {
      if (c.kind == ChangeKind::kEdit)
        found->record = c.record;
      else
        log.erase(found);
    }
  }
  std::array<std::vector<ClubRecord>, kClubLogCount> records;
  for (size_t n = 0; n < logs.size(); ++n)
    for (const Entry& e : logs[n]) records[n].push_back(e.record);
  return records;
}
