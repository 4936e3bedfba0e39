#include "commands/club_work.h"

#include <functional>
#include <random>
#include <utility>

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

ClubRecord record_of(const LoggedContact& c) {
  ClubRecord record{};
  encode_contact(c, record.data());
  return record;
}

// A contact takes a record's members and keeps its place in the list.
void take_record(LoggedContact& c, const ClubRecord& record) {
  LoggedContact* next = c.newer;
  LoggedContact* prior = c.older;
  decode_contact(record.data(), c);
  c.newer = next;
  c.older = prior;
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

// The panel as show_last_contacts would draw the list now, without drawing it; the
// panel image and the clock's texts stay as they were.
std::vector<uint8_t> panel_of_list(State& s) {
  uint8_t image[kPanelImageBytes];
  std::copy(std::begin(s.screens.panel_image), std::end(s.screens.panel_image), image);
  char dates[sizeof s.clock.date_text];
  char times[sizeof s.clock.time_text];
  std::copy(std::begin(s.clock.date_text), std::end(s.clock.date_text), dates);
  std::copy(std::begin(s.clock.time_text), std::end(s.clock.time_text), times);
  const int16_t r = s.panel.stepped_over;
  render_last_contacts(s, s.panel.skipped, s.list.newest);
  std::vector<uint8_t> cells = without_marks({s.screens.panel_image, s.screens.panel_image + kPanelCellBytes});
  std::copy(std::begin(image), std::end(image), s.screens.panel_image);
  std::copy(std::begin(dates), std::end(dates), s.clock.date_text);
  std::copy(std::begin(times), std::end(times), s.clock.time_text);
  s.panel.stepped_over = r;
  return cells;
}

// Whether the counter's cells show `count` as show_counter drew it: the main
// screen is up there, whatever covers the panel.
bool counter_shows(State& s, int count) {
  const FormField& f = s.form.fields[kContactsField];
  constexpr int kCounterCells = 5;
  uint8_t cells[kCounterCells * 2];
  s.console.gettext(f.value_column, f.value_row, f.value_column + kCounterCells - 1, f.value_row, cells);
  std::string shown = std::to_string(count);
  shown.resize(kCounterCells, ' ');
  for (int i = 0; i < kCounterCells; ++i)
    if (cells[i * 2] != static_cast<uint8_t>(shown[static_cast<size_t>(i)])) return false;
  return true;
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
bool make_here(ClubWorkCore& c, State& s, const std::function<Prepared()>& prepare, LoggedContact* logged) {
  if (!c.refusal.empty()) return refuse_change(c, c.refusal);
  const Prepared prepared = prepare();
  if (!prepared.ok()) return refuse_change(c, prepared.why.reason);
  if (!c.append_journal(prepared.local.journal)) return refuse_change(c, c.refusal);
  const Committed committed = c.club.commit(prepared.local);
  if (!committed.ok()) return refuse_change(c, committed.why.reason);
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

ClubWork::ClubWork(std::string position, uint64_t instance, Platform& platform, HubLink& link, ClubValuesLink* values)
    : ClubWork(std::move(position), instance, platform, link, platform.files(), values) {}

ClubWork::ClubWork(std::string position, uint64_t instance, Platform& platform, HubLink& link, Files& club_files,
                   ClubValuesLink* values)
    : core_(new ClubWorkCore(std::move(position), instance, platform, link, club_files, values)) {}

ClubWork::~ClubWork() = default;

Why ClubWork::open() { return core_->open(); }

void ClubWork::start_link() {
  core_->link.follow_club(core_->club.club_identity(), core_->club.stream_created_ns());
  core_->link.start(core_->club.last_sequence());
  for (const Outgoing& out : core_->club.unsent()) core_->publish(out);
  core_->update_words();
}

Why ClubWork::finish(State& s) {
  const Why checked = core_->checkpoint();
  core_->release_parked(s, true);
  return checked;
}

ClubWorkCounts ClubWork::counts() const {
  ClubWorkCounts counts;
  for (int n = 0; n < kClubLogCount; ++n) counts.contacts += core_->club.size(LogRef::of_number(n));
  counts.waiting = core_->club.unsent_changes();
  counts.last_sequence = core_->club.last_sequence();
  counts.refused = core_->club.counts().refused;
  counts.imported = core_->imported;
  counts.other_club = core_->other_club;
  counts.heals = core_->heals;
  counts.healing = core_->healing;
  counts.bad_values = core_->bad_places + (core_->bad_station ? 1 : 0);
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
  c.check_stream(s);
  const HubNews news = c.link.take_news();
  if (!news.deliveries.empty() || !news.acks.empty()) c.take_news(s, news);
  c.release_parked(s, false);
  c.take_values(s);
  if (c.panel_stale && c.shown) {
    // Drawn once whatever covered the panel has gone, or drawn anew by the program.
    const std::vector<uint8_t> cells = panel_cells(s);
    if (cells == c.covered_panel) {
      show_last_contacts(s, s.panel.skipped, s.list.newest);
      show_counter(s);
      c.panel_stale = false;
    } else if (cells == panel_of_list(s)) {
      show_counter(s);  // the program drew the panel anew; the counter may be of before
      c.panel_stale = false;
    }
  }
  if (c.journal_bytes > kClubJournalCheckpointBytes) {
    const Why checked = c.checkpoint();
    if (!checked.ok()) show_error_line(s.console, checked.reason);
  }
  c.update_words();
  c.draw_words(s);
}

void ClubWorkCore::check_stream(State& s) {
  const HubLinkStatus status = link.status();
  other_club = status.other_club;
  if (other_club || status.stream_checks == 0) return;
  if (status.lost_changes) {
    start_heal(status);
    return;
  }
  if (healing) {
    if (heal_tickets.empty()) end_heal(s, status);
    return;
  }
  if (const uint64_t misplaced = club.misplaced_change(); misplaced != 0) {
    // What came from the stream from that place on is not what the hub
    // holds: what this position has from there goes again, and the stream
    // is taken afresh, as after a hub that lost its tail.
    HubLinkStatus from = status;
    from.stream_kept = misplaced - 1;
    start_heal(from);
    return;
  }
  const uint64_t identity = club.club_identity() != 0 ? club.club_identity() : status.club_identity;
  if (identity != club.club_identity() || status.stream_created_ns != club.stream_created_ns()) {
    // The folder names the club log and the stream it follows from now on.
    club.follow_stream(identity, status.stream_created_ns);
    const Why checked = checkpoint();
    if (!checked.ok()) show_error_line(s.console, checked.reason);
  }
}

void ClubWorkCore::start_heal(const HubLinkStatus& status) {
  std::vector<Outgoing> again = club.heal_changes(status.stream_kept);
  std::vector<HubChange> changes;
  changes.reserve(again.size());
  for (const Outgoing& out : again) changes.push_back({out.subject_tail, out.message_id, out.data});
  const std::vector<uint64_t> sent = link.send_ahead(changes);
  heal_tickets.clear();
  heal_unseen.clear();  // what they were about is sent again now
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == 0) continue;
    tickets[sent[i]] = again[i].id;
    heal_tickets.emplace_hint(heal_tickets.end(), sent[i], std::move(again[i]));
  }
  healing = true;
}

void ClubWorkCore::check_heal_copies(const ClubDelivery& d, std::vector<Outgoing>& again) {
  // The stream comes in order: a place passed over was not handed over (a
  // message too large, or without an id), and is no copy either.
  while (!heal_unseen.empty() && heal_unseen.begin()->first <= d.sequence) {
    const auto first = heal_unseen.begin();
    if (first->first != d.sequence || !is_copy_of(d, first->second)) {
      ++preempted;
      again.push_back(club.keyed_copy(first->second));
    }
    heal_unseen.erase(first);
  }
}

void ClubWorkCore::end_heal(State& s, const HubLinkStatus& status) {
  // The hub holds what this position had: the club log is the stream's
  // again, taken afresh in its order as a joining position takes it.
  const std::vector<ListEdit> edits = club.forget_stream();
  const uint64_t identity = club.club_identity() != 0 ? club.club_identity() : status.club_identity;
  club.follow_stream(identity, status.stream_created_ns);
  apply(s, edits, nullptr, false);
  reception = link.receive_again(0);
  healing = false;
  ++heals;
  const Why checked = checkpoint();
  if (!checked.ok()) show_error_line(s.console, checked.reason);
}

void ClubWorkCore::take_news(State& s, const HubNews& news) {
  std::vector<uint8_t> records;
  std::vector<ListEdit> edits;
  std::string lost;             // the last edit made here that a delete elsewhere beat
  std::vector<Outgoing> again;  // heal copies whose shared id another message took
  for (const HubDelivery& d : news.deliveries) {
    // While healing, and from a reception left behind, nothing is taken:
    // the stream is taken afresh once the hub holds it all.
    if (healing || other_club || d.reception < reception) continue;
    const ClubDelivery delivery{d.subject, d.change_id, d.data, d.sequence};
    if (!heal_unseen.empty()) check_heal_copies(delivery, again);
    Delivered delivered = club.deliver(delivery);
    if (delivered.edit_lost)
      lost =
          "Edit of " + record_call(delivered.lost_record) + " lost: the contact was deleted at another position first";
    records.insert(records.end(), delivered.journal.begin(), delivered.journal.end());
    edits.insert(edits.end(), delivered.edits.begin(), delivered.edits.end());
  }
  for (const HubAck& ack : news.acks) {
    auto ticket = tickets.find(ack.ticket);
    if (ticket == tickets.end()) continue;
    const ChangeId id = ticket->second;
    tickets.erase(ticket);
    // A duplicate answer for a change still unsent, outside a heal: the hub
    // had another message under its id (taken first by someone else), and
    // the change itself was not stored. Never on its own a sign of a new
    // stream: that is told by the stream's facts (check_stream).
    const auto heal = heal_tickets.find(ack.ticket);
    const bool healed = heal != heal_tickets.end();
    if (healed) {
      if (ack.duplicate && ack.ok() && ack.sequence != 0) heal_unseen[ack.sequence] = std::move(heal->second);
      heal_tickets.erase(heal);
    }
    const bool behind = ack.ok() && ack.sequence != 0 && ack.sequence <= club.last_sequence();
    if (!healed && behind && ack.duplicate && club.is_unsent(id)) {
      ++preempted;
      continue;
    }
    const std::vector<uint8_t> record = club.acknowledged(id, ack.sequence, !ack.ok());
    records.insert(records.end(), record.begin(), record.end());
  }
  // Shown before the sync: what the hub brought is still in its stream, and
  // a crash before the sync only means the next start takes it again from
  // the place on disk. (A change made here is synced before it is shown.)
  apply(s, edits, nullptr, false);
  if (!lost.empty()) show_error_line(s.console, lost);
  if (!edits.empty() || !lost.empty()) s.platform.present();
  // One sync for the batch; when it fails the memory is ahead of the disk,
  // and a checkpoint puts the whole club log on disk instead.
  if (!append_journal(records)) {
    const Why checked = checkpoint();
    if (!checked.ok()) show_error_line(s.console, checked.reason);
  }
  // Under an id nobody else can make, the hub stores them whatever took the shared one.
  for (const Outgoing& out : again) publish(out);
}

void ClubWorkCore::release_parked(State& s, bool all) {
  for (size_t i = 0; i < parked.size();) {
    if (all || parked[i] != s.entry.found) {
      release_contact(s.list, parked[i]);
      parked.erase(parked.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void ClubWorkCore::apply(State& s, const std::vector<ListEdit>& edits, LoggedContact* adopt, bool local) {
  ContactList& list = s.list;
  const int counted_before = list.counted();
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
    LoggedContact* at = contact_near(list, edit.index);
    switch (edit.kind) {
      case ListEdit::Kind::kInsert: {
        LoggedContact* c = adopt;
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
        break;
      }
      case ListEdit::Kind::kReplace:
        if (at == nullptr) break;
        if (at == s.entry.found && !local) {
          // The entry line holds it: it keeps the contact as it was, and
          // the list takes a new one in its place.
          LoggedContact* fresh = obtain_contact(list);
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
        if (at == s.entry.found && !local)
          parked.push_back(at);
        else
          release_contact(list, at);
        break;
    }
  }
  if (adopt != nullptr) release_contact(list, adopt);
  if (!touched) return;
  if (local) return;  // the entry loop draws the panel itself
  if (panel_shown) {
    show_last_contacts(s, s.panel.skipped, s.list.newest);
    show_counter(s);
    return;
  }
  // The worked-before display or an edit covers the panel, not the counter.
  if (counter_shows(s, counted_before)) show_counter(s);
  if (!panel_stale) {
    panel_stale = true;
    covered_panel = std::move(before);
  }
}

void ClubWork::load(State& s) {
  ClubWorkCore& c = *core_;
  release_list(s.list);
  c.release_parked(s, false);
  s.logs.save_refused = false;
  s.logs.refusal.clear();
  s.journal = Journal{};  // the club journal stands in for the log's own
  // The GOTA station's log in use is its own station's, duped apart from the main station's.
  c.gota_call = s.gota_call;
  c.current = {club_band_index(s.form.fields[kBandField].text), club_mode_index(s.form.fields[kModeField].text),
               !c.gota_call.empty()};
  c.shown = c.current.valid();
  c.panel_stale = false;
  if (c.shown) {
    for (const ClubRecord& record : c.club.records(c.current)) {
      LoggedContact* contact = obtain_contact(s.list);
      if (contact == nullptr) {
        write_text(s.console, "MEM ERR 1", kReverse, 70, 25);
        break;
      }
      decode_contact(record.data(), *contact);
      append_at_tail(s.list, contact);
    }
  }
}

Why ClubWork::club_refusal() {
  if (!core_->refusal.empty())
    return Why::because(core_->refusal, "Alt-Q quits; start again once the folder can be written");
  // Why the change just asked for was refused, told once.
  Why refused{{}, "Search the call again: the contact may have changed at another position"};
  refused.reason.swap(core_->refused_change);
  return refused;
}

bool ClubWork::logged(State& s, const LoggedContact& contact) {
  ClubWorkCore& c = *core_;
  LoggedContact* tail = s.list.newest;
  if (tail != &contact || !c.shown) return refuse_change(c, "the contact is not the log's newest: not logged");
  return make_here(
      c, s, [&] { return c.club.prepare_log(c.current, record_of(contact), c.gota_call); }, tail);
}

bool ClubWork::edited(State& s, int index, const LoggedContact& changed) {
  ClubWorkCore& c = *core_;
  LoggedContact* at = contact_near(s.list, index);
  if (!c.shown || at == nullptr || at != s.entry.found) return refuse_change(c, kChangedElsewhere);
  return make_here(
      c, s, [&] { return c.club.prepare_edit(c.current, index, record_of(changed), c.gota_call); }, nullptr);
}

bool ClubWork::deleted(State& s, LoggedContact& contact) {
  ClubWorkCore& c = *core_;
  const int index = position_of(s.list, contact);
  if (!c.shown || contact_near(s.list, index) != &contact) return refuse_change(c, kChangedElsewhere);
  return make_here(
      c, s, [&] { return c.club.prepare_delete(c.current, index, c.gota_call); }, nullptr);
}

Why ClubWork::checkpoint(State&) { return core_->checkpoint(); }
