// The keys of the field editor that are not typed, as tables of key and action.
#include "screen/editor_keys.h"

#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/field_edit.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

using KeyAction = KeyOutcome (*)(FieldEdit&);

struct KeyBinding {
  int key;  // a key byte, or a scan code after the byte 0
  KeyAction act;
};

// A key the field does not take: the bell, and nothing changes.
KeyOutcome refuse(FieldEdit& e) {
  ring_bell(e.state.console);
  return kGoOn;
}

// Cursor movement.

// Ctrl-A: cursor to cell 1.
KeyOutcome to_first_cell(FieldEdit& e) {
  if (e.cursor > 1) e.move_to(1);
  return kGoOn;
}

// One cell left, not past cell 1.
KeyOutcome left(FieldEdit& e) {
  if (e.cursor > 1) e.move_to(e.cursor - 1);
  return kGoOn;
}

// One cell right, not past the last cell that can be typed in.
KeyOutcome right(FieldEdit& e) {
  if (e.cursor < e.width - 1) e.move_to(e.cursor + 1);
  return kGoOn;
}

// To the last cell, where nothing can be typed.
KeyOutcome to_last_cell(FieldEdit& e) {
  if (e.cursor < e.width - 1) e.move_to(e.width);
  return kGoOn;
}

// Changing the text.

// Del: the character under the cursor goes and the rest closes up.
KeyOutcome del(FieldEdit& e) {
  e.remove_under_cursor();
  return kGoOn;
}

// Backspace: the character before the cursor goes.
KeyOutcome backspace(FieldEdit& e) {
  if (e.cursor > 1) {
    e.move_to(e.cursor - 1);
    e.remove_under_cursor();
  }
  return kGoOn;
}

// Ctrl-T: blanks from the cursor to the end of the field; the cursor stays.
KeyOutcome blank_to_end(FieldEdit& e) {
  e.state.console.clreol();
  return kGoOn;
}

// Ins: insert mode on or off, shown by the cursor shape.
KeyOutcome toggle_insert(FieldEdit& e) {
  e.state.switches.overwrite = e.state.switches.overwrite == 0 ? 1 : 0;
  show_cursor(e.state.console, e.state.switches);
  return kGoOn;
}

// The blank key of the entry Class field: a signal report of 599.
KeyOutcome blank(FieldEdit& e) {
  if (e.index != kEntryClassField) return refuse(e);
  write_text(e.state.console, "RSTrx:", kBrown, e.field.label_column, e.field.label_row);
  write_text(e.state.console, "599", kRed, e.field.value_column, e.field.value_row);
  e.move_to(4);
  return kGoOn;
}

// Finishing.

// Ends an entry field that was left empty.
KeyOutcome finish_empty(FieldEdit& e, bool ask_bell) {
  if (ask_bell) e.state.switches.bell_at_search = 1;
  e.field.entry_state = kEntryEmpty;
  return kFinish;
}

// Enter and Tab: finish with the text read back.
KeyOutcome enter(FieldEdit& e) {
  if (!e.entry_field()) {
    // A station field cannot be left empty, and an empty read-back does not
    // replace its value: a quit or a save meanwhile keeps the station data.
    if (!e.read_back_unless_empty()) return refuse(e);
    return kFinish;
  }
  e.read_back();
  if (e.field.text[0] != '\0') return kFinish;
  return finish_empty(e, true);
}

// Esc and Ctrl-Y: clear the field; on an empty field, finish it. A station
// field cannot be finished empty, so there they only sound the bell.
KeyOutcome erase(FieldEdit& e) {
  if (!e.entry_field()) {
    if (!e.read_back_unless_empty()) return refuse(e);
    e.state.console.clrscr();
    e.cursor = 1;
    return kGoOn;
  }
  e.read_back();
  if (e.field.text[0] != '\0') {
    e.state.console.clrscr();
    e.cursor = 1;
    return kGoOn;
  }
  return finish_empty(e, e.index == kCallField);
}

// Shift-Tab: back to the previous entry field, unread; elsewhere to cell 1.
KeyOutcome back_tab(FieldEdit& e) {
  if (e.index == kEntryClassField || e.index == kEntrySectionField) {
    e.field.entry_state = kEntryBack;
    return kFinish;
  }
  e.move_to(1);
  return kGoOn;
}

// Ctrl-C, Ctrl-X, Ctrl-Z: quit; a quit that could not save comes back here.
KeyOutcome quit(FieldEdit& e) {
  const uint8_t attribute = e.state.console.text_attr();
  const Flow flow = e.commands.quit(e.state);
  if (flow == Flow::kDone) e.resume(attribute);
  return go_on_unless(flow);
}

// The panel keys: the panel's `skipped` counts the newest contacts it leaves out.

// The panel redrawn with `skipped` newest contacts left out.
void redraw_panel(State& s, int16_t skipped) {
  s.panel.skipped = skipped;
  show_last_contacts(s, s.panel.skipped, s.list.newest);
}

// Up arrow: one contact further back, while older ones remain.
KeyOutcome panel_up(FieldEdit& e) {
  if (e.state.panel.skipped < e.state.list.counted() - 8)
    redraw_panel(e.state, static_cast<int16_t>(e.state.panel.skipped + 1));
  return kGoOn;
}

// Down arrow: one contact nearer the newest.
KeyOutcome panel_down(FieldEdit& e) {
  if (e.state.panel.skipped > 0) redraw_panel(e.state, static_cast<int16_t>(e.state.panel.skipped - 1));
  return kGoOn;
}

// PgUp: eight contacts back, at most to the oldest eight.
KeyOutcome panel_page_up(FieldEdit& e) {
  redraw_panel(e.state,
               static_cast<int16_t>(e.state.panel.skipped < e.state.list.counted() - 17 ? e.state.panel.skipped + 8
                                                                                        : e.state.list.counted() - 8));
  return kGoOn;
}

// PgDn: eight contacts nearer, at most to the newest eight.
KeyOutcome panel_page_down(FieldEdit& e) {
  redraw_panel(e.state, static_cast<int16_t>(e.state.panel.skipped > 8 ? e.state.panel.skipped - 8 : 0));
  return kGoOn;
}

// Home: the oldest eight (skipped < 0 on a log of fewer than eight shows the newest).
KeyOutcome panel_oldest(FieldEdit& e) {
  redraw_panel(e.state, static_cast<int16_t>(e.state.list.counted() - 8));
  return kGoOn;
}

// End: the newest eight.
KeyOutcome panel_newest(FieldEdit& e) {
  redraw_panel(e.state, 0);
  return kGoOn;
}

// The commands run only from the Call field.
KeyOutcome command(FieldEdit& e, uint8_t scan_code) {
  if (e.index != kCallField) return refuse(e);
  const uint8_t attribute = e.state.console.text_attr();
  return after_command(e, e.commands.run_command(e.state, scan_code), attribute);
}

constexpr KeyBinding kKeys[] = {
    {1, to_first_cell},  // Ctrl-A
    {3, quit},           // Ctrl-C
    {4, right},          // Ctrl-D
    {6, to_last_cell},   // Ctrl-F
    {7, del},            // Ctrl-G
    {8, backspace},      // Backspace
    {9, enter},          // Tab
    {13, enter},         // Enter
    {19, left},          // Ctrl-S
    {20, blank_to_end},  // Ctrl-T
    {24, quit},          // Ctrl-X
    {25, erase},         // Ctrl-Y
    {26, quit},          // Ctrl-Z
    {27, erase},         // Esc
    {32, blank},         // the blank key
};

constexpr KeyBinding kExtendedKeys[] = {
    {scan::kShiftTab, back_tab},
    {scan::kLeft, left},
    {scan::kRight, right},
    {scan::kIns, toggle_insert},
    {scan::kDel, del},
    {scan::kUp, panel_up},
    {scan::kDown, panel_down},
    {scan::kPgUp, panel_page_up},
    {scan::kPgDn, panel_page_down},
    {scan::kHome, panel_oldest},
    {scan::kEnd, panel_newest},
};

// The action bound to a key in a table; unbound keys are refused.
template <size_t Count>
KeyAction find_action(const KeyBinding (&table)[Count], int key) {
  for (const KeyBinding& binding : table)
    if (binding.key == key) return binding.act;
  return refuse;
}

// An extended key: its scan code names it.
KeyOutcome extended_key(FieldEdit& e, int scan_code) {
  if (e.commands.is_command_key(static_cast<uint8_t>(scan_code))) return command(e, static_cast<uint8_t>(scan_code));
  return find_action(kExtendedKeys, scan_code)(e);
}

}  // namespace

KeyOutcome control_key(FieldEdit& e, int key) {
  if (key >= kExtendedKey) return extended_key(e, key - kExtendedKey);
  return find_action(kKeys, key)(e);
}
