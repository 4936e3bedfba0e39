#include "commands/utilities_menu.h"

#include <string>

#include "base/error_text.h"
#include "commands/log_export.h"
#include "commands/log_messages.h"
#include "commands/log_saves.h"
#include "commands/printout.h"
#include "commands/score_screen.h"
#include "domain/clock/clock.h"
#include "domain/logs/log_file.h"
#include "domain/logs/program_files.h"
#include "platform/platform.h"
#include "screen/command_line.h"
#include "screen/key_wait.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "screen/screen_row.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

// The utilities line; the block at column 51 blinks.
constexpr const char* kUtilitiesLine = " Utilities:  (B)ackup  (P)rint  (S)core  (X)port ";
constexpr int kBlockColumn = 51;

struct Highlight {
  const char* text;
  int column;
  int attribute;
};

constexpr Highlight kHighlights[] = {{"B", 15, kBright}, {"P", 25, kBright}, {"S", 34, kBright}, {"X", 43, kBright}};

// The pause after a printout, so the operator sees the line before it goes.
// A printout that failed, or a printer that did not open, says so until the
// next key instead: its message would otherwise go with the command line.
constexpr int kPrintPauseMs = 4500;

void show_utilities_line(State& s) {
  std::string line = kUtilitiesLine;
  line.resize(kBlockColumn - 1, ' ');
  line += glyph(cp437::kBlock);
  line.resize(80, ' ');
  write_text(s.console, line.c_str(), kNormal, 1, 25);
  for (const Highlight& h : kHighlights) write_text(s.console, h.text, h.attribute, h.column, 25);
  write_text(s.console, glyph(cp437::kBlock).c_str(), kBlinking, kBlockColumn, 25);
}

// Export: the ".asc" file of the current band and mode. True when it was
// written, which blanks the Call field; a failure leaves the field as it was.
bool export_log(State& s) {
  const std::string name = log_file_of(s.log_in_use(), LogFileKind::kExport);
  if (name.empty()) {
    show_until_key(s, "unable to open out file " + shown_file_name(s.log_in_use(), LogFileKind::kExport) +
                          ": band or mode unfit for a file name");
    return false;
  }
  const FileStatus status = write_export(s, name);
  if (!status.ok()) show_until_key(s, file_error_text("unable to open out file", name, status.error));
  return status.ok();
}

// Score: the summary until any key, then the panel again. It counts the
// files, so with a hub named the club's files are written first.
bool show_score(State& s) {
  checkpoint_log_in_use(s);
  draw_score(s);
  if (fetch_whole_key(s) == kInputEnded) return false;
  write_text(s.console, "Last 8 Contacts", kBright, 33, 8);
  restore_score_border(s);
  show_last_contacts(s, s.panel.skipped, s.list.newest);
  return true;
}

}  // namespace

CommandEnd run_utilities(State& s) {
  hide_cursor(s.console);
  show_utilities_line(s);
  const int key = fetch_whole_key(s);
  if (key == kInputEnded) return CommandEnd::kStop;
  CommandEnd end = CommandEnd::kContinue;
  switch (key) {
    case 'B':
    case 'b':
      save_backup(s);
      break;
    case 'P':
    case 'p': {
      const PrintResult printed = print_current_log(s);
      if (printed == PrintResult::kPrinted)
        s.platform.pause_ms(kPrintPauseMs);
      else if (show_until_key(s, "PRINTER NOT READY!") == kInputEnded)
        return CommandEnd::kStop;
      s.form.current_field = kCallField;
      // A printout blanked the Call field; a printer that never opened left it as it was.
      if (printed != PrintResult::kPrinterNotOpened) end = CommandEnd::kContinueAtFirstCell;
      break;
    }
    case 'X':
    case 'x':
      if (export_log(s)) end = CommandEnd::kContinueAtFirstCell;
      break;
    case 'S':
    case 's':
      if (!show_score(s)) return CommandEnd::kStop;
      break;
    default:
      ring_bell(s.console);
      break;
  }
  restore_command_line(s);
  return end;
}
