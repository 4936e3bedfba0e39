#include "screen/own_journal.h"

#include "domain/contacts/contact_list.h"
#include "domain/logs/change_refusal.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_in_use.h"
#include "domain/logs/log_saving.h"
#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

// Tells why a change was not journaled; gives whether it was.
bool tell_journal(State& s, const Why& written) {
  if (!written.ok()) show_error_line(s.console, written.reason);
  return written.ok();
}

}  // namespace

void show_load_report(State& s, const LoadReport& report) {
  if (!report.memory_error.empty()) write_text(s.console, report.memory_error.c_str(), kReverse, 70, 25);
  show_notices(s.console, report.notices);
}

void OwnJournal::load(State& s) {
  show_load_report(s, load_log(s.log_in_use()));
  // The sister log changes with the log in use, and only then: it is not
  // written while another log is in use.
  const StationTexts station = s.station();
  show_notices(s.console, s.sister_calls.load(s.platform, station.band, station.mode));
}

Why OwnJournal::change_refusal(State& s) { return refusal_of_changes(s.log_in_use()); }

Why OwnJournal::new_contact_refusal(State& s) { return refusal_of_new_contact(s.log_in_use()); }

bool OwnJournal::logged(State& s, const LoggedContact& c) {
  return tell_journal(s, append_logged(s.journal, s.platform.files(), c));
}

bool OwnJournal::edited(State& s, int index, const LoggedContact& changed) {
  return tell_journal(s, append_edited(s.journal, s.platform.files(), index, changed));
}

bool OwnJournal::deleted(State& s, LoggedContact& c) {
  if (!journal_deleted(s, position_of(s.list, c))) return false;
  remove_contact(s.list, &c);
  return true;
}

bool OwnJournal::journal_deleted(State& s, int index) {
  return tell_journal(s, append_deleted(s.journal, s.platform.files(), index));
}

// The log's own saves write it whole: there is nothing more to write first.
Why OwnJournal::checkpoint(State&) { return {}; }

// A log kept alone never holds a later contact of a call it holds: the dupe
// check keeps it out.
std::vector<bool> OwnJournal::later_dupes(const LoggedContact&, int) const { return {}; }

// Every contact of a log kept alone was logged here.
std::string OwnJournal::logged_by(int) const { return {}; }

std::string OwnJournal::station_words(const std::string& gota_call) const { return "GOTA station " + gota_call; }
