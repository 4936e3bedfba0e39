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
  if (field != F_CLASS && field != F_SECTION) return true;
  SCRNPARAM& f = s.form.FIELD[field];
  clear_refusal_line(s);
  const CheckedField checked = field == F_CLASS ? CheckedField::kStationClass : CheckedField::kStationSection;
  if (exchange_text_taken(s, checked, f.STRBUF)) return true;
  copy_text(f.STRBUF, before.c_str());
  return false;
}

}  // namespace

CommandEnd edit_station_field(State& s, int16_t field) {
  const int16_t kept = s.form.N;
  s.form.N = field;
  const SCRNPARAM& f = s.form.FIELD[field];
  const std::string before = f.STRBUF;
  Flow flow = Flow::kDone;
  do {
    s.console.window(f.VSX, f.VSY, f.VEX, f.VEY);
    s.console.textattr(kBright);
    flow = EDITFLD(s, kAltCommands);
  } while (flow == Flow::kDone && !station_text_taken(s, field, before));
  s.form.second_enter.forget();  // after a quit or the end of the input the refused text is not kept
  s.console.normvideo();
  s.form.N = kept;
  // With a hub the station's call, class and section are the club's.
  const bool station_data = field == F_STATION || field == F_CLASS || field == F_SECTION;
  if (flow == Flow::kDone && station_data && before != f.STRBUF) s.shared_station->station_set(s, field);
  return command_end_of(flow, CommandEnd::kRestart);
}

// An edit of the Call field nested in this one, which would finish as the
// nested one did, is this same edit going on from the first cell; going on
// keeps the stack flat however often Alt-R is pressed.
CommandEnd recall_call(State& s) {
  SCRNPARAM& call = s.form.FIELD[F_CALL];
  // An edit of a logged contact stays one: marked ready for a search, the
  // field would be searched and logged after the next restart of the entry
  // loop with the edit still pending.
  if (call.STATFL != ST_EDIT) call.STATFL = ST_READY;
  MSG2SCR(s.console, call.STRBUF, kNormal, call.VSX, call.VSY);
  return CommandEnd::kContinueAtFirstCell;
}
