#include "screen/field_edit.h"

#include <cstring>

#include "platform/platform.h"
#include "screen/field_table.h"
#include "screen/primitives.h"
#include "screen/state.h"

FieldEdit::FieldEdit(State& state, const EditorCommands& editor_commands, int16_t field_index)
    : s(state),
      commands(editor_commands),
      index(field_index),
      field(state.form.FIELD[field_index]),
      w(field_width(state.form.FIELD[field_index])) {}

void FieldEdit::move_to(int cell) {
  c = cell;
  s.console.gotoxy(c, 1);
}

void FieldEdit::remove_under_cursor() {
  if (c < w) s.console.movetext(field.VSX + c, field.VSY, field.VEX, field.VSY, field.VSX + c - 1, field.VSY);
}

void FieldEdit::read_back() {
  s.console.gettext(field.VSX, field.VSY, field.VEX, field.VEY, field.SCRBUF);
  // The last cell is blank by the length rule; a blank just past the cells
  // keeps the copy inside SCRBUF even if something else wrote that cell.
  if (static_cast<size_t>(2 * w) < sizeof field.SCRBUF) field.SCRBUF[2 * w] = ' ';
  SCR2STR(field.STRBUF, field.SCRBUF);
}

bool FieldEdit::read_back_unless_empty() {
  char before[sizeof field.STRBUF];
  std::memcpy(before, field.STRBUF, sizeof before);
  read_back();
  if (field.STRBUF[0] != '\0') return true;
  std::memcpy(field.STRBUF, before, sizeof before);
  return false;
}

void FieldEdit::resume(uint8_t attribute) {
  s.console.window(field.VSX, field.VSY, field.VEX, field.VEY);
  s.console.textattr(attribute);
  move_to(c);
}

KeyOutcome after_command(FieldEdit& e, CommandEnd end, uint8_t attribute) {
  switch (end) {
    case CommandEnd::kContinue:
      e.resume(attribute);
      return kGoOn;
    case CommandEnd::kContinueAtFirstCell:
      e.c = 1;  // typing starts again in the field's first cell
      e.resume(attribute);
      return kGoOn;
    case CommandEnd::kRestart:
      return {true, Flow::kRestart};
    case CommandEnd::kQuit:
      return {true, Flow::kQuit};
    case CommandEnd::kStop:
      return {true, Flow::kStop};
  }
  return kGoOn;
}
