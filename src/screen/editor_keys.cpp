// The keys of the field editor that are not typed: editing, finishing,
// the panel keys and the command keys, as tables of key and action.
#include "entry/panel.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/commands.h"
#include "screen/field_edit.h"
#include "screen/primitives.h"
#include "screen/quit_command.h"
#include "state.h"

namespace {

using KeyAction = KeyOutcome (*)(FieldEdit&);

struct KeyBinding {
  int key;  // a key byte, or a scan code after the byte 0
  KeyAction act;
};

KeyOutcome refuse(FieldEdit& e) {
  BEEP(e.s);
  return kGoOn;
}

// Cursor movement.

KeyOutcome to_first_cell(FieldEdit& e) {
  if (e.c > 1) e.move_to(1);
  return kGoOn;
}

KeyOutcome left(FieldEdit& e) {
  if (e.c > 1) e.move_to(e.c - 1);
  return kGoOn;
}

KeyOutcome right(FieldEdit& e) {
  if (e.c < e.w - 1) e.move_to(e.c + 1);
  return kGoOn;
}

// To the last cell, where nothing can be typed.
KeyOutcome to_last_cell(FieldEdit& e) {
  if (e.c < e.w - 1) e.move_to(e.w);
  return kGoOn;
}

// Changing the text.

KeyOutcome del(FieldEdit& e) {
  e.remove_under_cursor();
  return kGoOn;
}

KeyOutcome backspace(FieldEdit& e) {
  if (e.c > 1) {
    e.move_to(e.c - 1);
    e.remove_under_cursor();
  }
  return kGoOn;
}

KeyOutcome blank_to_end(FieldEdit& e) {
  e.s.console.clreol();
  return kGoOn;
}

KeyOutcome toggle_insert(FieldEdit& e) {
  e.s.SW1 = e.s.SW1 == 0 ? 1 : 0;
  CURON(e.s);
  return kGoOn;
}

// The blank key of the entry Class field: a signal report of 599.
KeyOutcome blank(FieldEdit& e) {
  if (e.index != F_ECLASS) return refuse(e);
  MSG2SCR(e.s, "RSTrx:", 6, e.field.PSX, e.field.PSY);
  MSG2SCR(e.s, "599", 4, e.field.VSX, e.field.VSY);
  e.move_to(4);
  return kGoOn;
}

// Finishing.

// Ends an entry field that was left empty.
KeyOutcome finish_empty(FieldEdit& e, bool ask_bell) {
  if (ask_bell) e.s.SW2 = 1;
  e.field.STATFL = ST_EMPTY;
  return kFinish;
}

KeyOutcome enter(FieldEdit& e) {
  e.read_back();
  if (e.field.STRBUF[0] != '\0') return kFinish;
  if (!e.entry_field()) return refuse(e);  // a station field cannot be left empty
  return finish_empty(e, true);
}

// Esc and Ctrl-Y: clear the field; on an empty field, finish it. A station
// field cannot be finished empty, so there they only sound the bell.
KeyOutcome erase(FieldEdit& e) {
  e.read_back();
  if (e.field.STRBUF[0] != '\0') {
    e.s.console.clrscr();
    e.c = 1;
    return kGoOn;
  }
  if (!e.entry_field()) return refuse(e);
  return finish_empty(e, e.index == F_CALL);
}

KeyOutcome back_tab(FieldEdit& e) {
  if (e.index == F_ECLASS || e.index == F_ESECTION) {
    e.field.STATFL = ST_BACK;
    return kFinish;
  }
  e.move_to(1);
  return kGoOn;
}

KeyOutcome quit(FieldEdit& e) {
  const uint8_t attribute = e.s.console.text_attr();
  const Flow flow = quit_program(e.s);
  if (flow == Flow::kDone) e.resume(attribute);
  return go_on_unless(flow);
}

// The panel keys: X counts the newest contacts the panel skips.

void redraw_panel(State& s, int16_t x) {
  s.X = x;
  DISPLAST8(s, s.X, s.LAST);
}

KeyOutcome panel_up(FieldEdit& e) {
  if (e.s.X < e.s.K - 8) redraw_panel(e.s, static_cast<int16_t>(e.s.X + 1));
  return kGoOn;
}

KeyOutcome panel_down(FieldEdit& e) {
  if (e.s.X > 0) redraw_panel(e.s, static_cast<int16_t>(e.s.X - 1));
  return kGoOn;
}

KeyOutcome panel_page_up(FieldEdit& e) {
  redraw_panel(e.s, static_cast<int16_t>(e.s.X < e.s.K - 17 ? e.s.X + 8 : e.s.K - 8));
  return kGoOn;
}

KeyOutcome panel_page_down(FieldEdit& e) {
  redraw_panel(e.s, static_cast<int16_t>(e.s.X > 8 ? e.s.X - 8 : 0));
  return kGoOn;
}

KeyOutcome panel_oldest(FieldEdit& e) {
  redraw_panel(e.s, static_cast<int16_t>(e.s.K - 8));
  return kGoOn;
}

KeyOutcome panel_newest(FieldEdit& e) {
  redraw_panel(e.s, 0);
  return kGoOn;
}

// The commands run only from the Call field.
KeyOutcome command(FieldEdit& e, uint8_t scan_code) {
  if (e.index != F_CALL) return refuse(e);
  const uint8_t attribute = e.s.console.text_attr();
  switch (run_command(e.s, scan_code)) {
    case CommandEnd::kContinue:
      e.resume(attribute);
      return kGoOn;
    case CommandEnd::kFinished: return kFinish;
    case CommandEnd::kRestart: return {true, Flow::kRestart};
    case CommandEnd::kQuit: return {true, Flow::kQuit};
    case CommandEnd::kStop: return {true, Flow::kStop};
  }
  return kGoOn;
}

constexpr KeyBinding kKeys[] = {
    {1, to_first_cell},  // Ctrl-A
    {3, quit},           // Ctrl-C
    {4, right},          // Ctrl-D
    {6, to_last_cell},   // Ctrl-F
    {7, del},            // Ctrl-G
    {8, backspace},
    {9, enter},          // Tab
    {13, enter},
    {19, left},          // Ctrl-S
    {20, blank_to_end},  // Ctrl-T
    {24, quit},          // Ctrl-X
    {25, erase},         // Ctrl-Y
    {26, quit},          // Ctrl-Z
    {27, erase},         // Esc
    {32, blank},
};

constexpr KeyBinding kExtendedKeys[] = {
    {scan::kShiftTab, back_tab}, {scan::kLeft, left},         {scan::kRight, right},
    {scan::kIns, toggle_insert}, {scan::kDel, del},           {scan::kUp, panel_up},
    {scan::kDown, panel_down},   {scan::kPgUp, panel_page_up}, {scan::kPgDn, panel_page_down},
    {scan::kHome, panel_oldest}, {scan::kEnd, panel_newest},
};

template <size_t Count>
KeyAction find_action(const KeyBinding (&table)[Count], int key) {
  for (const KeyBinding& binding : table)
    if (binding.key == key) return binding.act;
  return refuse;
}

KeyOutcome extended_key(FieldEdit& e) {
  const int scan_code = e.s.platform.read_key();
  if (scan_code == kInputEnded) return {true, Flow::kStop};
  if (is_command_key(static_cast<uint8_t>(scan_code))) return command(e, static_cast<uint8_t>(scan_code));
  return find_action(kExtendedKeys, scan_code)(e);
}

}  // namespace

KeyOutcome control_key(FieldEdit& e, int byte) {
  if (byte == 0) return extended_key(e);
  return find_action(kKeys, byte)(e);
}
