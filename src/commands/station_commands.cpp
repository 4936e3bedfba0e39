#include "commands/station_commands.h"

#include "commands/commands.h"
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

CommandEnd edit_station_field(State& s, int16_t field) {
  const int16_t kept = s.form.N;
  s.form.N = field;
  const SCRNPARAM& f = s.form.FIELD[field];
  s.console.window(f.VSX, f.VSY, f.VEX, f.VEY);
  s.console.textattr(kBright);
  const Flow flow = EDITFLD(s, kAltCommands);
  s.console.normvideo();
  s.form.N = kept;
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
