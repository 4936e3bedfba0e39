#include "screen/field_edit.h"

#include <cstring>

#include "platform/platform.h"
#include "screen/field_table.h"
#include "screen/primitives.h"
#include "screen/state.h"

FieldEdit::FieldEdit(State& program_state, const EditorCommands& editor_commands, int16_t field_index)
    : state(program_state),
      commands(editor_commands),
      index(field_index),
      field(program_state.form.fields[field_index]),
      width(field_width(program_state.form.fields[field_index])) {}

void FieldEdit::move_to(int cell) {
  cursor = cell;
  state.console.gotoxy(cursor, 1);
}

void FieldEdit::remove_under_cursor() {
  if (cursor < width)
    state.console.movetext(field.value_column + cursor, field.value_row, field.value_last_column, field.value_row,
                           field.value_column + cursor - 1, field.value_row);
}

void FieldEdit::read_back() {
  state.console.gettext(field.value_column, field.value_row, field.value_last_column, field.value_last_row,
                        field.cells);
  // The last cell is blank by the length rule; a blank just past the cells
  // keeps the copy inside cells even if something else wrote that cell.
  if (static_cast<size_t>(2 * width) < sizeof field.cells) field.cells[2 * width] = ' ';
  cells_to_text(field.text, field.cells);
}

bool FieldEdit::read_back_unless_empty() {
  char before[sizeof field.text];
  std::memcpy(before, field.text, sizeof before);
  read_back();
  if (field.text[0] != '\0') return true;
  std::memcpy(field.text, before, sizeof before);
  return false;
}

void FieldEdit::resume(uint8_t attribute) {
  state.console.window(field.value_column, field.value_row, field.value_last_column, field.value_last_row);
  state.console.textattr(attribute);
  move_to(cursor);
}

KeyOutcome after_command(FieldEdit& e, CommandEnd end, uint8_t attribute) {
  switch (end) {
    case CommandEnd::kContinue:
      e.resume(attribute);
      return kGoOn;
    case CommandEnd::kContinueAtFirstCell:
      e.cursor = 1;  // typing starts again in the field's first cell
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
