#include "commands/log_messages.h"

#include "domain/contacts/contact_list.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_in_use.h"
#include "platform/platform.h"
#include "screen/command_line.h"
#include "screen/key_wait.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

// Tells why a change was not journaled.
bool tell_journal(State& s, const Why& written) {
  if (!written.ok()) show_error_line(s.console, written.reason);
  return written.ok();
}

// Before a save of the log in use, the club's files are written whole, so
// that the ".log" the save writes is one the club log knows as its own.
// Trouble is told and the save goes on: the club journal keeps every change.
void club_checkpoint(State& s) {
  if (s.shared == nullptr) return;
  const Why checked = s.shared->checkpoint(s);
  if (!checked.ok()) show_error_line(s.console, checked.reason);
}

}  // namespace

void show_load_report(State& s, const LoadReport& report) {
  if (!report.memory_error.empty()) MSG2SCR(s.console, report.memory_error.c_str(), kReverse, 70, 25);
  show_notices(s, report.notices);
}

void load_current_log(State& s) {
  if (s.shared != nullptr) {
    s.shared->load(s);
    return;
  }
  show_load_report(s, load_log(s.log_in_use()));
  // The sister log changes with the log in use, and only then: it is not
  // written while another log is in use.
  const StationTexts station = s.station();
  show_notices(s, s.sister_calls.load(s.platform, station.band, station.mode));
}

int show_until_key(State& s, const std::string& text) {
  show_error_line(s.console, text);
  return fetch_whole_key(s);
}

void show_notices(State& s, const std::vector<std::string>& notices) {
  for (const std::string& notice : notices) show_error_line(s.console, notice);
}

bool tell_save(State& s, const SaveReport& report) {
  show_notices(s, report.notices);
  if (report.ok()) return true;
  show_until_key(s, report.why.reason);
  restore_command_line(s);
  return false;
}

bool save_current_log(State& s) {
  club_checkpoint(s);
  return tell_save(s, write_current_log(s.log_in_use()));
}

bool save_settings(State& s) { return tell_save(s, write_settings(s.log_in_use())); }

bool save_for_band_change(State& s) {
  club_checkpoint(s);
  return tell_save(s, write_settings_and_log(s.log_in_use(), false));
}

bool save_backup(State& s) {
  club_checkpoint(s);
  return tell_save(s, write_settings_and_log(s.log_in_use(), true));
}

void checkpoint_club_log(State& s) { club_checkpoint(s); }

bool journal_logged(State& s, const CONTACT& c) {
  if (s.shared != nullptr) return s.shared->logged(s, c);
  return tell_journal(s, append_logged(s.journal, s.platform.files(), c));
}

bool journal_edited(State& s, int index, const CONTACT& c) {
  if (s.shared != nullptr) return s.shared->edited(s, index, c);
  return tell_journal(s, append_edited(s.journal, s.platform.files(), index, c));
}

bool journal_deleted(State& s, int index) {
  return tell_journal(s, append_deleted(s.journal, s.platform.files(), index));
}

bool delete_logged(State& s, CONTACT& c) {
  if (s.shared != nullptr) return s.shared->deleted(s, c);
  if (!journal_deleted(s, position_of(s.list, c))) return false;
  remove_contact(s.list, &c);
  --s.list.NUMREC;
  --s.list.K;
  return true;
}
