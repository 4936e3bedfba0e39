#include "commands/band_mode_command.h"

#include <cstring>
#include <string>

#include "commands/commands.h"
#include "commands/log_changes.h"
#include "commands/log_saves.h"
#include "commands/station_commands.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/settings_file.h"
#include "platform/console.h"
#include "screen/field_editor.h"
#include "screen/field_table.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "screen/screen_row.h"
#include "screen/state.h"

namespace {

// What tells the band choice from the mode choice.
struct Choice {
  int16_t field;
  bool (*valid)(SettingsInUse&, const char*);
  int list_column;         // the pick list's left column, from row 4
  const char (*names)[4];  // the names it lists: kBandNames or kModeNames
  int count;               // how many
};

const Choice kBand = {kBandField, valid_band, 3, kBandNames, kBandCount};
const Choice kMode = {kModeField, valid_mode, 14, kModeNames, kModeCount};

constexpr int kListTop = 4;
constexpr int kListWidth = 5;  // a name of 3 between the two sides
// Rows of a pick list: its top, a name each, its bottom.
int list_rows(const Choice& choice) { return choice.count + 2; }

// The pick list: the table's names in a box of single lines.
void draw_list(State& s, const Choice& choice) {
  using namespace cp437;
  const int inside = kListWidth - 2;
  int row = kListTop;
  write_text(s.console, (glyph(kTopLeft) + glyph(kHorizontal, inside) + glyph(kTopRight)).c_str(), kNormal,
             choice.list_column, row++);
  for (int i = 0; i < choice.count; ++i) {
    std::string name = choice.names[i];
    name.resize(static_cast<size_t>(inside), ' ');
    write_text(s.console, (glyph(kVertical) + name + glyph(kVertical)).c_str(), kNormal, choice.list_column, row++);
  }
  write_text(s.console, (glyph(kBottomLeft) + glyph(kHorizontal, inside) + glyph(kBottomRight)).c_str(), kNormal,
             choice.list_column, row);
}

// Edits the field until its value is a name of its table, drawing the pick
// list and sounding the bell after each refusal. A refused value is never
// taken: the field's text goes back to the one in use while its cells keep
// what was typed, so a quit or a stop during the choice saves the band and
// mode of the log in use.
Flow edit_until_valid(State& s, const Choice& choice) {
  FormField& field = s.form.fields[choice.field];
  char in_use[sizeof field.text];
  std::memcpy(in_use, field.text, sizeof in_use);
  for (;;) {
    const Flow flow = run_field_editor(s, kAltCommands);
    if (flow != Flow::kDone) return flow;
    if (choice.valid(s.settings, field.text)) return Flow::kDone;
    std::memcpy(field.text, in_use, sizeof in_use);
    s.console.gotoxy(1, 1);
    draw_list(s, choice);
    ring_bell(s.console);
  }
}

// The counter reads 0 while the log is being left. The list still holds
// the log left (saved by now) until the new one is read, so that a quit or a
// stop during the choice saves that log's count.
void show_zero_counter(State& s) { show_count(s, 0); }

// The contact being edited belonged to the log just left: the edit ends with
// it, and the entry line is cleared at the start of the entry loop. Going on
// would change the contact of the same call in the new log, if it has one.
void end_edit_of_log_left(State& s) {
  s.switches.editing_logged = 0;
  s.entry.found = nullptr;
  s.form.fields[kCallField].entry_state = kEntryEmpty;
}

// A value that comes from elsewhere (the band the rig is on) in place of the
// operator's edit: written into the field's cells as an accepted value
// shows there, bright and blank after it, and read back as the edit reads
// back what was typed.
Flow take_value(State& s, const Choice& choice, const char* value) {
  FormField& field = s.form.fields[choice.field];
  write_text(s.console, blanks(field_width(field)).c_str(), kNormal, field.value_column, field.value_row);
  write_text(s.console, value, kBright, field.value_column, field.value_row);
  s.console.gettext(field.value_column, field.value_row, field.value_last_column, field.value_last_row, field.cells);
  field.cells[2 * field_width(field)] = ' ';
  cells_to_text(field.text, field.cells);
  choice.valid(s.settings, field.text);
  return Flow::kDone;
}

// Alt-B and Alt-M, and the rig's change: `given` is the value to take, or
// null for the operator's edit with its pick list.
CommandEnd change_log(State& s, const Choice& choice, const char* given) {
  const int16_t kept = s.form.current_field;
  s.form.current_field = choice.field;
  // The settings and the log being left are written first, both or neither;
  // when that fails the band or mode stays and so does its log.
  if (!save_for_band_change(s)) {
    s.form.current_field = kept;
    return CommandEnd::kContinue;
  }
  if (s.list.counted() != 0) {
    blank_panel(s);
    show_zero_counter(s);
  }
  const FormField& f = s.form.fields[choice.field];
  s.console.window(f.value_column, f.value_row, f.value_last_column, f.value_last_row);
  s.console.textattr(kBright);
  uint8_t saved_cells[1440];
  const int list_bottom = kListTop + list_rows(choice) - 1;
  s.console.gettext(choice.list_column, kListTop, choice.list_column + kListWidth - 1, list_bottom, saved_cells);
  const Flow flow = given == nullptr ? edit_until_valid(s, choice) : take_value(s, choice, given);
  if (flow != Flow::kDone) {
    s.console.normvideo();
    s.form.current_field = kept;
    return command_end_of(flow, CommandEnd::kRestart);
  }
  s.console.puttext(choice.list_column, kListTop, choice.list_column + kListWidth - 1, list_bottom, saved_cells);
  s.console.normvideo();
  s.form.current_field = kept;
  load_current_log(s);
  if (s.switches.editing_logged == 1) end_edit_of_log_left(s);
  if (s.list.counted() != 0) {
    s.panel.skipped = 0;
    show_last_contacts(s, 0, s.list.newest);
  } else {
    blank_panel(s);  // the panel keys can have shown the old log during the choice
  }
  show_counter(s);
  // Only now do the settings name the new band and mode: a crash before this
  // restarts on the log left, which holds every contact shown until then, and
  // a crash after it on the new log. A failure is told, and the quit tries
  // again.
  save_settings(s);
  return CommandEnd::kRestart;
}

}  // namespace

CommandEnd band_command(State& s) { return change_log(s, kBand, nullptr); }
CommandEnd mode_command(State& s) { return change_log(s, kMode, nullptr); }

CommandEnd band_command_with(State& s, const char* band) {
  if (band == nullptr || band_index(band) >= kBandCount) return CommandEnd::kContinue;
  return change_log(s, kBand, band);
}

CommandEnd mode_command_with(State& s, const char* mode) {
  if (mode == nullptr || mode_index(mode) >= kModeCount) return CommandEnd::kContinue;
  return change_log(s, kMode, mode);
}
