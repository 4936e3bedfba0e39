#include "screen/quit_command.h"

#include <string>

#include "log/log_saving.h"
#include "platform/platform.h"
#include "screen/command_line.h"
#include "screen/primitives.h"
#include "state.h"

namespace {

constexpr int kNoteRow = 24;  // blank on the main screen

bool is_quit_key(int key) { return key == 3 || key == 24 || key == 26 || key == kExtendedKey + 16; }

// What a second quit will do, on row 24 in reverse video. The file name is
// the part that must be seen whole.
void show_note(State& s, std::string note) {
  if (note.size() > 80) note = "..." + note.substr(note.size() - 77);
  note.resize(80, ' ');
  MSG2SCR(s, note.c_str(), 112, 1, kNoteRow);
}

void clear_note(State& s) { MSG2SCR(s, std::string(80, ' ').c_str(), 7, 1, kNoteRow); }

std::string second_quit_note(const State& s, const std::string& rescue) {
  if (s.K == 0) return "Quit again to leave without saving the settings";
  if (rescue.empty()) return {};
  std::string note = "Quit again: the log goes to " + rescue;
  return note.size() <= 80 ? note : "Quit again: " + rescue;
}

void leave_plain_screen(State& s) {
  Console& con = s.console;
  con.window(1, 1, 80, 25);
  con.normvideo();
  s.SW1 = 0;
  CURON(s);
  con.clrscr();
}

}  // namespace

Flow quit_program(State& s) {
  SaveReport report = write_settings_and_log(s, false);
  while (!report.ok) {
    // The rescue file is named before it is written, so the operator knows
    // where the log goes before choosing to leave.
    const std::string rescue = s.K != 0 ? rescue_path(s) : std::string();
    const std::string note = second_quit_note(s, rescue);
    if (!note.empty()) show_note(s, note);
    int key = show_until_key(s, report.message);
    clear_note(s);
    if (key == kInputEnded) return Flow::kStop;
    if (!is_quit_key(key)) {
      restore_command_line(s);
      return Flow::kDone;
    }
    report = write_settings_and_log(s, false);
    if (report.ok || s.K == 0) break;
    if (rescue.empty()) continue;
    report = write_rescue_log(s, rescue);
  }
  leave_plain_screen(s);
  return Flow::kQuit;
}
