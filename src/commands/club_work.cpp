#include "commands/club_work.h"

#include <functional>
#include <random>

#include "commands/club_work_core.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_in_use.h"
#include "domain/logs/program_files.h"
#include "platform/platform.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

constexpr int kPanelCellBytes = 76 * 8 * 2;  // columns 3-78 of rows 10-17, a character and an attribute each

ClubRecord record_of(const CONTACT& c) {
  ClubRecord record{};
  encode_contact(c, record.data());
  return record;
}

// A contact takes a record's members and keeps its place in the list.
void take_record(CONTACT& c, const ClubRecord& record) {
  CONTACT* next = c.NEXT;
  CONTACT* prior = c.PRIOR;
  decode_contact(record.data(), c);
  c.NEXT = next;
  c.PRIOR = prior;
}

// The panel's cells without the dupe marks, which follow the club log
// while the list may not have followed it yet: what is compared to tell
// whether the panel shows the list.
std::vector<uint8_t> without_marks(std::vector<uint8_t> cells) {
  for (int row = 0; row < 8; ++row) {
    const size_t at = static_cast<size_t>((row * 76 + kDupeMarkColumn - 3) * 2);
    cells[at] = ' ';
    cells[at + 1] = 0;
  }
  return cells;
}

// The panel's cells on the screen.
std::vector<uint8_t> panel_cells(State& s) {
  std::vector<uint8_t> cells(kPanelCellBytes);
  s.console.gettext(3, 10, 78, 17, cells.data());
  return without_marks(std::move(cells));
}

// The panel as DISPLAST8 would draw the list now, without drawing it; the
// panel image and the clock's texts stay as they were.
std::vector<uint8_t> panel_of_list(State& s) {
  uint8_t image[kL8scrbufBytes];
  std::copy(std::begin(s.screens.L8SCRBUF), std::end(s.screens.L8SCRBUF), image);
  char dates[sizeof s.clock.DATES];
  char times[sizeof s.clock.TIMES];
  std::copy(std::begin(s.clock.DATES), std::end(s.clock.DATES), dates);
  std::copy(std::begin(s.clock.TIMES), std::end(s.clock.TIMES), times);
  const int16_t r = s.panel.R;
  render_last8(s, s.panel.X, s.list.LAST);
  std::vector<uint8_t> cells = without_marks({s.screens.L8SCRBUF, s.screens.L8SCRBUF + kPanelCellBytes});
  std::copy(std::begin(image), std::end(image), s.screens.L8SCRBUF);
  std::copy(std::begin(dates), std::end(dates), s.clock.DATES);
  std::copy(std::begin(times), std::end(times), s.clock.TIMES);
  s.panel.R = r;
  return cells;
}

constexpr const char* kChangedElsewhere = "the contact was changed at another position meanwhile: look it up again";

// Keeps why the change asked for is not made, for refusal(); false.
bool refuse_change(ClubWorkCore& c, const std::string& why) {
  c.refused_change = why;
  return false;
}

// A change made here: prepared, journaled and synced, committed, shown and
// sent, in that order; false, with the reason kept, when a step refuses.
// `logged` is the contact just logged at the list's tail: it leaves the tail
// and takes the place the club log gives it.
bool make_here(ClubWorkCore& c, State& s, const std::function<Prepared()>& prepare, CONTACT* logged) {
  if (!c.refusal.empty()) return refuse_change(c, c.refusal);
  const Prepared prepared = prepare();
  if (!prepared.ok()) return refuse_change(c, prepared.refusal);
  if (!c.append_journal(prepared.local.journal)) return refuse_change(c, c.refusal);
  const Committed committed = c.club.commit(prepared.local);
  if (!committed.ok()) return refuse_change(c, committed.refusal);
  if (logged != nullptr) unlink_contact(s.list, logged);
  c.apply(s, committed.edits, logged, true);
  c.publish(committed.publish);
  c.update_words();
  c.draw_words(s);
  return true;
}

}  // namespace

uint64_t random_instance() {
  std::random_device device;
  uint64_t instance = 0;
  while (instance == 0) instance = (uint64_t{device()} << 32) ^ device();
  return instance;
}

ClubWork::ClubWork(std::string position, uint64_t instance, Platform& platform, HubLink& link)
    : core_(new ClubWorkCore(std::move(position), instance, platform, link)) {}

ClubWork::~ClubWork() = default;

std::string ClubWork::open() { return core_->open(); }

void ClubWork::start_link() {
  core_->link.start(core_->club.last_sequence());
  for (const Outgoing& out : core_->club.unsent()) core_->publish(out);
  core_->update_words();
}

std::string ClubWork::finish(State& s) {
  const std::string trouble = core_->checkpoint();
  core_->release_parked(s, true);
  return trouble;
}

ClubWorkCounts ClubWork::counts() const {
  ClubWorkCounts counts;
  for (int n = 0; n < kClubLogCount; ++n) counts.contacts += core_->club.size(LogRef::of_number(n));
  counts.waiting = core_->club.unsent_changes();
  counts.last_sequence = core_->club.last_sequence();
  counts.refused = core_->club.counts().refused;
  counts.imported = core_->imported;
  counts.stream_anew = core_->stream_anew;
  return counts;
}

std::string ClubWork::words() const { return core_->words; }

void ClubWorkCore::publish(const Outgoing& out) {
  const uint64_t ticket = link.publish(out.subject_tail, out.message_id, out.data);
  if (ticket != 0) {
    tickets[ticket] = out.id;
    return;
  }
  // Never to be sent (too large, an unfit name): shown here only, and counted.
  append_journal(club.acknowledged(out.id, 0, true));
}

void ClubWork::pass(State& s) {
  ClubWorkCore& c = *core_;
  if (!c.notices.empty()) {
    for (const std::string& notice : c.notices) show_error_line(s.console, notice);
    c.notices.clear();
  }
  c.check_stream();
  const HubNews news = c.link.take_news();
  if (!c.stream_anew && (!news.deliveries.empty() || !news.acks.empty())) c.take_news(s, news);
  c.release_parked(s, false);
  if (c.panel_stale && c.shown) {
    // Drawn once whatever covered the panel has gone, or drawn anew by the program.
    const std::vector<uint8_t> cells = panel_cells(s);
    if (cells == c.covered_panel) {
      DISPLAST8(s, s.panel.X, s.list.LAST);
      DISPLCTR(s);
      c.panel_stale = false;
    } else if (cells == panel_of_list(s)) {
      c.panel_stale = false;
    }
  }
  if (c.journal_bytes > kClubJournalCheckpointBytes) {
    const std::string trouble = c.checkpoint();
    if (!trouble.empty()) show_error_line(s.console, trouble);
  }
  c.update_words();
  c.draw_words(s);
}

void ClubWorkCore::check_stream() {
  const HubLinkStatus status = link.status();
  if (status.stream_created_ns == 0) return;
  if (stream_created_ns == 0) {
    stream_created_ns = status.stream_created_ns;
    // A stream that ends before the place this folder has applied is not the one it followed.
    if (status.stream_last_sequence < club.last_sequence()) stream_anew = true;
  } else if (status.stream_created_ns != stream_created_ns) {
    stream_anew = true;  // made again while this position ran
  }
}

void ClubWorkCore::take_news(State& s, const HubNews& news) {
  std::vector<uint8_t> records;
  std::vector<ListEdit> edits;
  for (const HubDelivery& d : news.deliveries) {
    Delivered delivered = club.deliver({d.subject, d.change_id, d.data, d.sequence});
    records.insert(records.end(), delivered.journal.begin(), delivered.journal.end());
    edits.insert(edits.end(), delivered.edits.begin(), delivered.edits.end());
  }
  for (const HubAck& ack : news.acks) {
    auto ticket = tickets.find(ack.ticket);
    if (ticket == tickets.end()) continue;
    const ChangeId id = ticket->second;
    tickets.erase(ticket);
    // Stored at a place of the stream already passed, and never delivered
    // there: the stream this folder followed is gone, and a new one began.
    // Not so for a duplicate: the hub had another message under its id
    // (taken first by someone else), and the change itself was not stored.
    const bool behind = !ack.refused && ack.sequence != 0 && ack.sequence <= club.last_sequence();
    if (behind && ack.duplicate && club.is_unsent(id)) {
      ++preempted;
      continue;
    }
    const std::vector<uint8_t> record = club.acknowledged(id, ack.sequence, ack.refused);
    if (behind && !record.empty()) stream_anew = true;
    records.insert(records.end(), record.begin(), record.end());
  }
  // Shown before the sync: what the hub brought is still in its stream, and
  // a crash before the sync only means the next start takes it again from
  // the place on disk. (A change made here is synced before it is shown.)
  apply(s, edits, nullptr, false);
  if (!edits.empty()) s.platform.present();
  // One sync for the batch; when it fails the memory is ahead of the disk,
  // and a checkpoint puts the whole club log on disk instead.
  if (!append_journal(records)) {
    const std::string trouble = checkpoint();
    if (!trouble.empty()) show_error_line(s.console, trouble);
  }
}

void ClubWorkCore::release_parked(State& s, bool all) {
  for (size_t i = 0; i < parked.size();) {
    if (all || parked[i] != s.entry.CURRENT) {
      release_contact(s.list, parked[i]);
      parked.erase(parked.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void ClubWorkCore::apply(State& s, const std::vector<ListEdit>& edits, CONTACT* adopt, bool local) {
  ContactList& list = s.list;
  bool touched = false;
  std::vector<uint8_t> before;
  bool panel_shown = false;
  for (const ListEdit& edit : edits) {
    changed[static_cast<size_t>(edit.log.number())] = true;
    if (!shown || edit.log != current) continue;
    if (!touched && !local) {
      // Whether the panel shows the list, before the list changes: if not,
      // something covers it (a pick list, the score, the worked-before
      // display, an edit's highlight) and it is drawn once that has gone.
      before = panel_of_list(s);
      panel_shown = !panel_stale && panel_cells(s) == before;
    }
    touched = true;
    CONTACT* at = contact_near(list, length, edit.index);
    switch (edit.kind) {
      case ListEdit::Kind::kInsert: {
        CONTACT* c = adopt;
        adopt = nullptr;
        if (c == nullptr || record_of(*c) != edit.record) {
          if (c != nullptr) release_contact(list, c);
          c = obtain_contact(list);
          if (c == nullptr) {
            show_error_line(s.console, "out of memory: a contact of the club log is not shown");
            break;
          }
          decode_contact(edit.record.data(), *c);
        }
        insert_before(list, at, c);
        ++length;
        break;
      }
      case ListEdit::Kind::kReplace:
        if (at == nullptr) break;
        if (at == s.entry.CURRENT && !local) {
          // The entry line holds it: it keeps the contact as it was, and
          // the list takes a new one in its place.
          CONTACT* fresh = obtain_contact(list);
          if (fresh == nullptr) {
            take_record(*at, edit.record);
            break;
          }
          decode_contact(edit.record.data(), *fresh);
          insert_before(list, at, fresh);
          unlink_contact(list, at);
          parked.push_back(at);
        } else {
          take_record(*at, edit.record);
        }
        break;
      case ListEdit::Kind::kRemove:
        if (at == nullptr) break;
        unlink_contact(list, at);
        --length;
        if (at == s.entry.CURRENT && !local)
          parked.push_back(at);
        else
          release_contact(list, at);
        break;
    }
  }
  if (adopt != nullptr) release_contact(list, adopt);
  if (!touched) return;
  list.K = static_cast<int16_t>(length);
  list.NUMREC = static_cast<int16_t>(length);
  if (local) return;  // the entry loop draws the panel itself
  if (panel_shown) {
    DISPLAST8(s, s.panel.X, s.list.LAST);
    DISPLCTR(s);
  } else if (!panel_stale) {
    panel_stale = true;
    covered_panel = std::move(before);
  }
}

void ClubWork::load(State& s) {
  ClubWorkCore& c = *core_;
  release_list(s.list);
  c.release_parked(s, false);
  const LogInUse log = s.log_in_use();
  GETFNAME(log, kLogFile);
  s.logs.save_refused = false;
  s.logs.refusal.clear();
  s.journal = Journal{};  // the club journal stands in for the log's own
  c.current = {club_band_index(s.form.FIELD[F_BAND].STRBUF), club_mode_index(s.form.FIELD[F_MODE].STRBUF)};
  c.shown = c.current.valid();
  c.length = 0;
  c.panel_stale = false;
  if (c.shown) {
    for (const ClubRecord& record : c.club.records(c.current)) {
      CONTACT* contact = obtain_contact(s.list);
      if (contact == nullptr) {
        MSG2SCR(s.console, "MEM ERR 1", kReverse, 70, 25);
        break;
      }
      decode_contact(record.data(), *contact);
      append_at_tail(s.list, contact);
      ++c.length;
    }
  }
  s.list.K = static_cast<int16_t>(c.length);
  s.list.NUMREC = static_cast<int16_t>(c.length);
}

SharedRefusal ClubWork::refusal() {
  if (!core_->refusal.empty()) return {core_->refusal, "Alt-Q quits; start again once the folder can be written"};
  // Why the change just asked for was refused, told once.
  SharedRefusal refused{{}, "Search the call again: the contact may have changed at another position"};
  refused.why.swap(core_->refused_change);
  return refused;
}

bool ClubWork::logged(State& s, const CONTACT& contact) {
  ClubWorkCore& c = *core_;
  CONTACT* tail = s.list.LAST;
  if (tail != &contact || !c.shown) return refuse_change(c, "the contact is not the log's newest: not logged");
  return make_here(
      c, s, [&] { return c.club.prepare_log(c.current, record_of(contact)); }, tail);
}

bool ClubWork::edited(State& s, int index, const CONTACT& changed) {
  ClubWorkCore& c = *core_;
  CONTACT* at = contact_near(s.list, c.length, index);
  if (!c.shown || at == nullptr || at != s.entry.CURRENT) return refuse_change(c, kChangedElsewhere);
  return make_here(
      c, s, [&] { return c.club.prepare_edit(c.current, index, record_of(changed)); }, nullptr);
}

bool ClubWork::deleted(State& s, CONTACT& contact) {
  ClubWorkCore& c = *core_;
  const int index = position_of(s.list, contact);
  if (!c.shown || contact_near(s.list, c.length, index) != &contact) return refuse_change(c, kChangedElsewhere);
  return make_here(
      c, s, [&] { return c.club.prepare_delete(c.current, index); }, nullptr);
}

std::string ClubWork::checkpoint(State&) { return core_->checkpoint(); }
