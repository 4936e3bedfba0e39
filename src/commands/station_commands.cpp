#include "commands/station_commands.h"

#include <string>

#include "base/text.h"
#include "commands/commands.h"
#include "commands/exchange_check.h"
#include "platform/console.h"
#include "screen/field_editor.h"
#include "screen/primitives.h"
#include "screen/state.h"

CommandEnd command_end_of(Flow flow, CommandEnd when_done) {
  switch (flow) {
    case Flow::kQuit:
      return CommandEnd::kQuit;
    case Flow::kStop:
      return CommandEnd::kStop;
    case Flow::kRestart:
      return CommandEnd::kRestart;
    case Flow::kDone:
      break;
  }
  return when_done;
}

namespace {

// Whether the text just finished in a station field is taken. The station's
// class and section are checked: one of no list waits for a second Enter
// with the field's text put back as it was, so that a quit or a save
// meanwhile never keeps it.
bool station_text_taken(State& s, int16_t field, const std::string& before) {
  if (field != kClassField && field != kSectionField) return true;
  FormField& f = s.form.fields[field];
  clear_refusal_line(s);
  const CheckedField checked = field == kClassField ? CheckedField::kStationClass : CheckedField::kStationSection;
  if (exchange_text_taken(s, checked, f.text)) return true;
  copy_text(f.text, before.c_str());
  return false;
}

}  // namespace

CommandEnd edit_station_field(State& s, int16_t field) {
  const int16_t kept = s.form.current_field;
  s.form.current_field = field;
  const FormField& f = s.form.fields[field];
  const std::string before = f.text;
  Flow flow = Flow::kDone;
  do {
    s.console.window(f.value_column, f.value_row, f.value_last_column, f.value_last_row);
    s.console.textattr(kBright);
    flow = run_field_editor(s, kAltCommands);
  } while (flow == Flow::kDone && !station_text_taken(s, field, before));
  s.form.second_enter.forget();  // after a quit or the end of the input the refused text is not kept
  s.console.normvideo();
  s.form.current_field = kept;
  // With a hub the station's call, class and section are the club's.
  const bool station_data = field == kStationField || field == kClassField || field == kSectionField;
  if (flow == Flow::kDone && station_data && before != f.text) s.shared_station->station_set(s, field);
  return command_end_of(flow, CommandEnd::kRestart);
}

// An edit of the Call field nested in this one, which would finish as the
// nested one did, is this same edit going on from the first cell; going on
// keeps the stack flat however often Alt-R is pressed.
CommandEnd recall_call(State& s) {
  FormField& call = s.form.fields[kCallField];
  // An edit of a logged contact stays one: marked ready for a search, the
  // field would be searched and logged after the next restart of the entry
  // loop with the edit still pending.
  if (call.entry_state != kEntryEdit) call.entry_state = kEntryReady;
  write_text(s.console, call.text, kNormal, call.value_column, call.value_row);
  return CommandEnd::kContinueAtFirstCell;
}
