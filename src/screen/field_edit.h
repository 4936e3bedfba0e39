// The inside of one run of the field editor: the field, its width, the
// cursor column, and the edit steps that the keys are made of. The key loop
// (field_editor.cpp) and the key tables (editor_keys.h) both stand on it;
// it calls neither.
#pragma once

#include <cstdint>

#include "screen/editor_commands.h"
#include "screen/flow.h"
#include "screen/form_field.h"

struct State;

// One running edit of the current field. The field's value area is the text
// window and `cursor` is the cursor's cell in it, 1 to `width`.
struct FieldEdit {
  FieldEdit(State& state, const EditorCommands& commands, int16_t index);

  State& state;
  const EditorCommands& commands;  // the command keys and the quit keys
  int16_t index;                   // the current field when the edit began
  FormField& field;
  int width;       // cells of the value area
  int cursor = 1;  // the cursor's cell in the value area

  bool station_field() const { return index <= kOperatorField; }
  bool entry_field() const { return index >= kCallField; }

  // Cursor to cell `cell` of the field.
  void move_to(int cell);
  // Cells c + 1 to w move one cell left; the cursor stays.
  void remove_under_cursor();
  // Copies the value area's cells into the field's cells, and their text up to the first blank into its text.
  void read_back();
  // The same, but an empty field leaves its text as it was; gives whether the
  // field held text.
  bool read_back_unless_empty();
  // Makes the value area the text window again, with the cursor on cell c
  // and the text attribute `attribute`: after a command that drew elsewhere.
  void resume(uint8_t attribute);
};

// What a key did: the edit goes on, or it ends with `flow`.
struct KeyOutcome {
  bool ends;
  Flow flow;
};
constexpr KeyOutcome kGoOn{false, Flow::kDone};
constexpr KeyOutcome kFinish{true, Flow::kDone};
// Ends the edit with `flow`, or goes on when the flow is kDone (a command
// that came back to the edit).
inline KeyOutcome go_on_unless(Flow flow) { return flow == Flow::kDone ? kGoOn : KeyOutcome{true, flow}; }

// How the edit goes on after a command that ran from the Call field; the
// field's text attribute was `attribute` before it.
KeyOutcome after_command(FieldEdit& e, CommandEnd end, uint8_t attribute);
