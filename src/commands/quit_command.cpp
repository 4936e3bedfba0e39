#include "commands/quit_command.h"

#include <string>

#include "commands/log_messages.h"
#include "commands/log_saves.h"
#include "domain/logs/log_saving.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/command_line.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

constexpr int kNoteRow = 24;  // blank on the main screen

bool is_quit_key(int key) { return key == 3 || key == 24 || key == 26 || key == kExtendedKey + 16; }

// What a second quit will do, on row 24 in reverse video. The file name is
// the part that must be seen whole.
void show_note(State& s, std::string note) {
  if (note.size() > 80) note = "..." + note.substr(note.size() - 77);
  note.resize(80, ' ');
  write_text(s.console, note.c_str(), kReverse, 1, kNoteRow);
}

void clear_note(State& s) { write_text(s.console, blanks(kScreenColumns).c_str(), kNormal, 1, kNoteRow); }

// What a second quit does: leave (the log is safe), rescue the log, or
// nothing, since there is nowhere to put it.
std::string second_quit_note(bool log_safe, const std::string& rescue) {
  if (log_safe) return "Quit again to leave without saving the settings";
  if (rescue.empty()) return "The log cannot be saved: not in this folder, and there is no home folder";
  std::string note = "Quit again: the log goes to " + rescue;
  return note.size() <= 80 ? note : "Quit again: " + rescue;
}

// The saves of a quit: the settings and the log; when that fails, the log
// alone, so that it is on disk wherever it can be, and a failure names the
// log. `log_safe`: no contact waits to be written.
SaveReport quit_saves(State& s, bool& log_safe) {
  checkpoint_log_in_use(s);
  SaveReport report = write_settings_and_log(s.log_in_use(), false);
  show_notices(s.console, report.notices);
  log_safe = report.ok() || s.list.counted() == 0;
  if (log_safe) return report;
  SaveReport alone = write_current_log(s.log_in_use());
  show_notices(s.console, alone.notices);
  log_safe = alone.ok();
  return alone.ok() ? report : alone;
}

void leave_plain_screen(State& s) {
  Console& con = s.console;
  con.window(1, 1, 80, 25);
  con.normvideo();
  s.switches.overwrite = 0;
  show_cursor(s.console, s.switches);
  con.clrscr();
}

}  // namespace

Flow quit_program(State& s) {
  bool log_safe = false;
  SaveReport report = quit_saves(s, log_safe);
  while (!report.ok()) {
    // The rescue file is named before it is written, so the operator knows
    // where the log goes before choosing to leave.
    const std::string rescue = log_safe ? std::string() : rescue_path(s.log_in_use());
    show_note(s, second_quit_note(log_safe, rescue));
    int key = show_until_key(s, report.why.reason);
    clear_note(s);
    if (key == kInputEnded) return Flow::kStop;
    if (!is_quit_key(key)) {
      restore_command_line(s);
      return Flow::kDone;
    }
    report = quit_saves(s, log_safe);
    if (report.ok() || log_safe) break;
    if (rescue.empty()) continue;
    report = write_rescue_log(s.log_in_use(), rescue);
  }
  leave_plain_screen(s);
  return Flow::kQuit;
}
