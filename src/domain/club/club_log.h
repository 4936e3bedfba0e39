// The club log of one position: every contact of every position of the
// club, per station (the main one and the GOTA station), band and mode, in
// the one order that all positions agree on.
//
// The rules:
// - Order. The hub's stream gives every change a sequence number that every
//   position sees alike. A station's band and mode's log is its contacts
//   in the order of the sequence of the change that logged each. This
//   position's own changes that the stream has not yet brought back
//   ("waiting") count at once: its own new contacts stand after all
//   delivered ones, in the order they were made, until they come back and
//   take their place by sequence.
// - Applied once. A position publishes its changes in counter order,
//   resending under the same identity. A receiver keeps, per instance, the
//   highest counter applied and the counters below it that it passed over,
//   and ignores a change at or below the highest that it did not pass over
//   (a copy stored twice after the hub's duplicate window). A change past a
//   small gap in the counting is applied: holding back every later change of
//   that position for the missing one would lose far more, and the missing
//   one may never come (the hub refused it, or its position lost it). When
//   it does come (the hub lost it once and its position sent it again after
//   a later one), it is applied at its place in the stream, except an edit
//   that its position followed with a later edit of the same contact, stored
//   first: that one stays. A change further past its instance's last counter
//   than kMostCounterGap is refused and counted: taken, it would make every
//   later change of that instance look old, and silence its position.
// - One owner. The first change in the stream that uses an instance binds
//   it to its position's name; a change of that instance from another name
//   is refused, so no position can speak for another.
// - Edits and deletes. The last edit in stream order wins; a delete removes
//   the contact; an edit or delete of a contact that is not (or no longer)
//   in the log, or that names another band or mode, does nothing; a log
//   change of a known contact does nothing. This position's waiting edits
//   and deletes show over the delivered log until they come back.
// So when all positions have seen the same changes and none waits, every
// position holds the same contacts in the same order, and the ".log" files
// written from them are byte-identical.
//
// Nothing here reads files, clocks or the network: the program hands in
// what happened and gets back what to show, what to journal and what to send.
//
// How the program keeps it (the files are its to write):
// - At start: restore() the state file if there is one, replay the club
//   journal over it (cut a torn end; past damage, keep_waiting() this
//   position's own changes), then write each ".log" that differs from
//   log_file() if owns_log_file() says the one on disk is its own. A damaged
//   state file: start empty, keep_waiting() what salvage_waiting() and the
//   journal still hold, and take the stream from its start. Start the link after
//   last_sequence() and publish unsent() in order.
// - A change made here: prepare it, append its journal record and sync,
//   commit() (only then is it shown, by the list edits), publish it.
// - News of the link: deliver() each delivery and acknowledged() each
//   answer, append their journal records, sync once, then show the edits.
// - A checkpoint (quit, band change, a journal grown large), with nothing
//   in between: the ".log" files from log_file(), then the journal's mark of
//   the new state, the state file (temporary file, sync, rename), and a new
//   journal whose header names it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/club/club_change.h"
#include "domain/club/club_identity.h"
#include "domain/club/club_journal.h"
#include "domain/club/club_record.h"
#include "domain/club/club_tables.h"

// The most contacts one band and mode's log holds: the log file's counters are 16 bits.
constexpr size_t kClubMostContacts = 32767;
// The widest gap in an instance's counting that a change may follow.
constexpr uint32_t kMostCounterGap = 1000;
// The most counters passed over that the club log keeps per instance, for
// changes that may still come; past it, the lowest are given up.
constexpr size_t kMostSkippedCounters = 1000;
// The most instances (starts of positions) the club log keeps apart; a
// change of yet another is refused and counted.
constexpr size_t kClubMostInstances = 20000;
// The most contacts the whole club log holds, all bands and modes together:
// many times a Field Day's largest; a contact past it is refused and counted.
constexpr size_t kClubMostAllContacts = 200000;

// A message of the club log as the hub delivered it.
struct ClubDelivery {
  std::string subject_tail;  // the subject after ROOT.log.: the sender's position name
  std::string message_id;    // the hub's message id (Nats-Msg-Id)
  std::vector<uint8_t> data;
  uint64_t sequence = 0;  // its place in the stream
};

// One edit of a band and mode's list that mirrors the club log. Edits come
// in order; each index counts in the list as the edits before it left it.
struct ListEdit {
  enum class Kind : uint8_t { kInsert, kReplace, kRemove };
  Kind kind = Kind::kInsert;
  LogRef log;
  int index = 0;
  ClubRecord record{};  // kInsert, kReplace
};

// A change for the hub: publish(ROOT.log. + subject_tail, message_id, data).
struct Outgoing {
  std::string subject_tail;
  std::string message_id;
  std::vector<uint8_t> data;
  ChangeId id;  // to match the hub's answer (acknowledged())
};

// A change made here, prepared but not yet in the club log.
struct LocalChange {
  Change change;
  std::vector<uint8_t> data;     // the change's bytes
  std::vector<uint8_t> journal;  // its record for the club journal: on disk before commit()
};

struct Prepared {
  Why why;  // why this change cannot be made; ok when it can
  LocalChange local;
  bool ok() const { return why.ok(); }
};

struct Committed {
  Why why;  // why it was not applied (it does not fit the club log); ok when it was
  std::vector<ListEdit> edits;
  Outgoing publish;
  bool ok() const { return why.ok(); }
};

enum class DeliveryOutcome : uint8_t {
  kApplied,   // changed the delivered log
  kNoEffect,  // a sound change that does nothing (an edit of a deleted contact, ...)
  kRepeat,    // at or below its instance's highest counter and not passed over: applied before
  kAlready,   // at or below the last sequence applied: this position has it
  kRefused,   // a bad message: counted, never applied
};

struct Delivered {
  DeliveryOutcome outcome = DeliveryOutcome::kApplied;
  ChangeCheck check;  // why it was refused
  bool own = false;   // a change of this position that came back
  // An edit made here that came back after a change before it in the
  // stream deleted its contact: it did nothing, and its maker is told.
  bool edit_lost = false;
  ClubRecord lost_record{};      // that edit's record
  std::vector<ListEdit> edits;   // what the lists must do
  std::vector<uint8_t> journal;  // its record for the club journal; empty for kAlready
};

// What came of the messages of the stream, for the link row.
struct ClubCounts {
  uint64_t applied = 0;    // changes that changed the log
  uint64_t no_effect = 0;  // sound changes that did nothing
  uint64_t repeats = 0;    // changes received twice
  uint64_t gaps = 0;       // changes that came after a gap in their position's counting
  uint64_t refused = 0;    // bad messages
  std::string last_refusal;
  bool operator==(const ClubCounts& o) const {
    return applied == o.applied && no_effect == o.no_effect && repeats == o.repeats && gaps == o.gaps &&
           refused == o.refused && last_refusal == o.last_refusal;
  }
};

class ClubLog {
 public:
  // The club log of a position that starts with nothing. `instance` is this
  // start's random number, never 0: a new one at every start. `id_key` is
  // another, never sent: the unguessable part of its message ids.
  ClubLog(std::string position, uint64_t instance, uint64_t id_key = 0);
  ClubLog(ClubLog&&) = default;
  ClubLog& operator=(ClubLog&&) = default;
  ClubLog(const ClubLog&) = delete;
  ClubLog& operator=(const ClubLog&) = delete;

  // --- Changes made here. Prepare, put its journal record on disk, commit,
  // with nothing in between. A change prepared and not committed takes its
  // counter all the same (the receivers pass over the gap). A change of the
  // GOTA station's log goes under `gota_call`, the call it works under.
  Prepared prepare_log(LogRef log, const ClubRecord& record, const std::string& gota_call = "");
  Prepared prepare_edit(LogRef log, int index, const ClubRecord& record, const std::string& gota_call = "");
  Prepared prepare_delete(LogRef log, int index, const std::string& gota_call = "");
  Committed commit(const LocalChange& local);

  // --- What the hub brings, in stream order.
  Delivered deliver(const ClubDelivery& delivery);
  // The hub's answer to a published change: stored at `sequence`, or refused
  // for good. Gives the record for the club journal (empty when the change
  // is no longer waiting: it came back first).
  std::vector<uint8_t> acknowledged(const ChangeId& id, uint64_t sequence, bool refused);
  // This position's changes that the hub has not answered, in the order to
  // publish them: all of them once the link starts, then each new one.
  std::vector<Outgoing> unsent() const;

  // --- The state file, and the journal over it.
  // The whole club log in bytes (see club_log_state.cpp for the layout).
  std::vector<uint8_t> encode_state() const;
  // Takes the club log from a state file; ok, or on a fault why not, with
  // the club log left empty. A state file of another position is a fault.
  Why restore(const std::vector<uint8_t>& bytes);
  // Applies one event read back from the club journal; false when it does
  // not fit the club log as it stands (the journal is damaged from there).
  bool replay(const ClubEvent& event);
  // Takes a change made at this position back as waiting, from a journal
  // or a state file that is damaged around it: shown over whatever the
  // stream brings, and sent again (the receivers apply it once). False when
  // it is not one of this position's, or waits already.
  bool keep_waiting(const std::vector<uint8_t>& change_bytes);
  // The changes of this position that a damaged state file still holds
  // whole among its waiting ones, wherever the damage is.
  std::vector<std::vector<uint8_t>> salvage_waiting(const std::vector<uint8_t>& damaged_state) const;

  // --- What the program shows and writes.
  const std::string& position() const { return position_; }
  // The club log this folder belongs to, named once when its stream was
  // made (0: not known yet, as in a folder of an older version), and when
  // the hub made the stream it followed (its clock; 0: not known).
  uint64_t club_identity() const { return club_identity_; }
  // The call of the GOTA station as the club log knows it: that of the last
  // change of the GOTA station's logs it took, from the stream or made
  // here; empty while it has taken none.
  const std::string& gota_call() const { return gota_call_; }
  int64_t stream_created_ns() const { return stream_created_ns_; }
  void follow_stream(uint64_t club_identity, int64_t created_ns);

  // --- Healing a hub that lost changes. The stream holds nothing of this
  // club log past `kept` (0: nothing at all). Gives what must go to the hub
  // again, in the order the old stream held it: each contact logged past
  // `kept` as it stands now, under its log change's identity; each last
  // edit and each delete past `kept` of a contact logged up to it; and this
  // position's own changes the hub stored past `kept` (unanswered again).
  // Each goes on this position's heal subject under the change's bare
  // identity, the same at every position, so that the hub keeps one copy.
  std::vector<Outgoing> heal_changes(uint64_t kept);
  // A heal copy again under this start's own unguessable id (see
  // club_message_id.h): for one whose shared id another message took first.
  Outgoing keyed_copy(const Outgoing& copy) const;
  // Forgets the stream's log, to take it afresh from its first change: what
  // this position made and the stream has not brought back stays and shows.
  // Gives the list edits.
  std::vector<ListEdit> forget_stream();
  uint64_t instance() const { return instance_; }
  uint64_t last_sequence() const { return last_sequence_; }  // resume the stream after this
  size_t size(LogRef log) const { return logs_[static_cast<size_t>(log.number())].shown.size(); }
  const ClubRecord& record(LogRef log, int index) const;
  ContactId contact_id(LogRef log, int index) const;
  // Whether the contact was logged here and has not come back from the stream.
  bool waiting(LogRef log, int index) const;
  // Whether an earlier contact of the log has the same call.
  bool is_dupe(LogRef log, int index) const;
  // The position that logged the contact: this one for its own, the owner
  // of the instance for another's; empty when the club log does not know it.
  std::string logged_by(LogRef log, int index) const;
  // The log's records in order, and its ".log" file.
  std::vector<ClubRecord> records(LogRef log) const;
  std::vector<uint8_t> log_file(LogRef log) const { return log_file_bytes(records(log)); }
  // Whether a ".log" file's bytes are the club log's own: the file it held
  // when its state file was written (written with it), or the one it holds
  // now. Any other file (contacts logged with no hub named, another program)
  // must not be written over unasked. With no state file, only an empty or
  // missing log is its own.
  bool owns_log_file(LogRef log, const std::vector<uint8_t>& bytes) const;
  // Calls counted once across these logs together (one band's SSB and FM).
  size_t unique_calls(const std::vector<LogRef>& logs) const;
  const ClubCounts& counts() const { return counts_; }
  size_t waiting_changes() const { return outbox_.size(); }  // made here, not yet back
  size_t unsent_changes() const;                             // not yet answered by the hub
  bool is_unsent(const ChangeId& id) const;                  // made here, waiting, not yet answered
  size_t refused_changes() const;                            // refused by the hub: shown here only
  // The first place of the stream where the hub said it stored a change of
  // this position that did not come back there: what this position took
  // from the stream is not what the hub holds from that place on (a hub of
  // a cluster that handed out changes it then lost, and gave their places
  // to others); 0 when none.
  uint64_t misplaced_change() const;

 private:
  struct Contact {
    ContactId id;
    LogRef log;
    bool delivered = false;         // in the log of the stream
    uint64_t sequence = 0;          // the stream place of its log change
    ClubRecord delivered_record{};  // as the stream left it
    std::vector<uint64_t> pending;  // the waiting changes about it, oldest first
    bool shown = false;             // in the list the program shows
    uint64_t key = 0;               // its place there
    ClubRecord shown_record{};
    ChangeId edit_id;            // the last edit the stream applied to it; none when never edited
    uint64_t edit_sequence = 0;  // its place in the stream
  };
  // A delivered contact that a change of the stream deleted.
  struct Deleted {
    LogRef log;
    uint64_t log_sequence = 0;  // where it was logged
    ChangeId delete_id;
    uint64_t sequence = 0;  // where it was deleted
  };
  struct Shown {
    uint64_t key;  // ascending: delivered contacts by sequence, then waiting ones by when they were made
    Contact* contact;
  };
  struct Log {
    std::vector<Shown> shown;
    size_t delivered = 0;                                          // contacts in the log of the stream
    std::unordered_map<std::string, std::vector<uint64_t>> calls;  // the keys of each call's contacts, ascending
  };
  enum class Answer : uint8_t { kNone = 0, kStored = 1, kRefused = 2 };
  struct Waiting {
    Change change;
    std::vector<uint8_t> data;
    Answer answer = Answer::kNone;
    uint64_t sequence = 0;  // where the hub stored it
  };
  struct Origin {
    uint32_t highest = 0;        // the highest counter applied
    std::string name;            // the position that owns the instance
    std::set<uint32_t> skipped;  // counters below `highest` passed over, whose change may still come
    // Whether the change of this counter was applied (or is past waiting for).
    bool applied(uint32_t counter) const { return counter <= highest && skipped.count(counter) == 0; }
  };

  Prepared prepare(ChangeKind kind, LogRef log, const ContactId& contact, const ClubRecord& record,
                   const std::string& gota_call);
  Why commit_fault(const Change& change) const;
  // Adds a change made here to the waiting ones.
  void add_waiting(const Change& change, std::vector<uint8_t> data, Answer answer, uint64_t sequence);
  // Takes a change that came back out of the waiting ones; gives the contact it was about.
  ContactId end_waiting(const ChangeId& id);
  // A sound change of the stream at `sequence`; its journal record made of
  // `data` (none when replayed from the journal).
  Delivered deliver_change(const Change& change, uint64_t sequence, const std::vector<uint8_t>* data);
  // Applies a change of the stream to the delivered log; whether it did anything.
  bool apply_delivered(const Change& change, uint64_t sequence);
  // An edit that came after a later edit of the same contact by the same
  // instance: that later one stays.
  bool overtaken_edit(const Change& change) const;
  Delivered refuse_delivery(uint64_t sequence, ChangeCheck check);
  // The change of the stream as this position's heal copy of it.
  Outgoing message_of(const Change& change) const;
  // Brings the shown list in line with a contact's delivered state and its
  // waiting changes; the contact goes when nothing is left of it.
  void refresh(const ContactId& id, std::vector<ListEdit>* edits);
  void add_call(Log& log, const ClubRecord& record, uint64_t key);
  void remove_call(Log& log, const ClubRecord& record, uint64_t key);
  static size_t index_of(const Log& log, uint64_t key);
  const Shown& shown_at(LogRef log, int index) const;
  void clear();

  std::string position_;
  uint64_t instance_;
  uint64_t id_key_;
  uint32_t next_counter_ = 1;
  uint64_t last_sequence_ = 0;
  ClubCounts counts_;
  std::map<uint64_t, Origin> origins_;                                // by instance
  std::map<uint64_t, Waiting> outbox_;                                // by when made
  std::unordered_map<ChangeId, uint64_t, ChangeIdHash> outbox_rank_;  // change -> its key in outbox_
  uint64_t next_rank_ = 1;
  std::unordered_map<ContactId, Contact, ChangeIdHash> contacts_;
  std::map<ContactId, Deleted> deleted_;  // by the contact
  uint64_t club_identity_ = 0;
  int64_t stream_created_ns_ = 0;
  std::string gota_call_;
  std::array<Log, kClubLogCount> logs_;
  size_t delivered_contacts_ = 0;  // in the log of the stream, all logs together
  struct FileCheck {
    size_t length = 0;
    uint32_t crc = 0;
  };
  std::array<FileCheck, kClubLogCount> restored_files_{};  // the ".log" files of the state file restored
};

// Whether the message the stream holds where the hub said it had a heal copy
// already (a duplicate answer) is that copy as every position takes it: the
// same change of the same position, on a subject it may come on. Anyone may
// publish first under a shared id; what is not the copy leaves it unsent.
bool is_copy_of(const ClubDelivery& stored, const Outgoing& copy);

// The position whose whole, sound state file this is; empty when it is not one.
std::string club_state_position(const std::vector<uint8_t>& bytes);

// How a replay of the club journal went.
struct ClubReplay {
  size_t applied = 0;        // events applied, in order from the first
  bool fits = true;          // every event fitted; else the journal is damaged from fitting_bytes on
  size_t fitting_bytes = 0;  // the journal's bytes that hold only what was applied
  size_t kept = 0;           // this position's changes taken back as waiting past the damage
};
// Replays the events of a journal read back, in order, until one does not
// fit; from there, and past a damaged stretch, this position's own changes
// are kept as waiting and the hub's answers taken; the stream's changes are
// left for the hub to give again (the link resumes after the last applied).
ClubReplay replay_club_journal(ClubLog& club, const ClubJournal& journal);
