#include "screen/field_editor.h"

#include "base/text.h"
#include "domain/clock/clock.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/editor_keys.h"
#include "screen/field_edit.h"
#include "screen/field_table.h"
#include "screen/key_wait.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

// Which characters each field takes, by field index. Fields 7, 8 and 12 are
// never edited and take none.
struct CharRule {
  bool letters;
  bool digits;
  bool slash;
};

constexpr CharRule kCharRules[kFieldCount] = {
    {true, true, false},    // 0 Station
    {true, true, false},    // 1 Class
    {true, false, false},   // 2 Section
    {true, true, false},    // 3 Band ("SAT", "1G2")
    {true, false, false},   // 4 Mode
    {true, true, false},    // 5 Logger
    {true, true, false},    // 6 Operator
    {false, false, false},  // 7 Contacts
    {false, false, false},  // 8 Search
    {true, true, true},     // 9 Call
    {true, true, false},    // 10 Class
    {true, true, false},    // 11 Section
    {false, false, false},  // 12 Remarks
};

// The upper-case form of an ASCII letter; other bytes as they are.
uint8_t upper(int byte) { return static_cast<uint8_t>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte); }

// Whether a key byte is typed into field `index` (letters, digits, "/").
bool typable(int16_t index, int byte) {
  if (index < 0 || index >= kFieldCount) return false;
  const CharRule& rule = kCharRules[index];
  return (rule.letters && is_letter(byte)) || (rule.digits && is_digit(byte)) || (rule.slash && byte == '/');
}

// The label says what was typed last: a class or a signal report in field
// 10, a section or a serial number in field 11.
void switch_label(FieldEdit& e, int byte) {
  const char* label = nullptr;
  if (e.index == kEntryClassField) {
    if (is_letter(byte) && e.cursor >= 2) label = "Class:";
    if (is_digit(byte) && e.cursor >= 3) label = "RSTrx:";
  } else if (e.index == kEntrySectionField) {
    if (is_letter(byte)) label = "Section:";
    if (is_digit(byte)) label = "Serial#:";
  }
  if (label != nullptr) write_text(e.state.console, label, kNormal, e.field.label_column, e.field.label_row);
}

// Types one accepted byte at the cursor, in upper case, by the length rule
// and the insert mode.
void type_byte(FieldEdit& e, int byte) {
  if (e.cursor > e.width - 1) return;  // the last cell stays blank: the character is dropped
  const FormField& f = e.field;
  if (e.state.switches.overwrite == 0 && e.cursor <= e.width - 2)
    e.state.console.movetext(f.value_column + e.cursor - 1, f.value_row, f.value_column + e.width - 3, f.value_row,
                             f.value_column + e.cursor, f.value_row);
  e.state.console.putch(upper(byte));
  ++e.cursor;
}

// Whether the edit is of the Call field between contacts: the Search prompt,
// no logged contact being edited, nothing typed.
bool between_contacts(const FieldEdit& e) {
  if (e.index != kCallField || e.field.entry_state != kEntryReady || e.state.switches.editing_logged != 0) return false;
  for (int column = e.field.value_column; column <= e.field.value_last_column; ++column)
    if (e.state.console.char_at(column, e.field.value_row) != ' ') return false;
  return true;
}

// A station field opened for a new value: a character typed first, at the
// first cell, replaces the old text rather than leaving its tail ("W9FD"
// over "N0CAL" is not "W9FDL"). An editing key first keeps the text for a
// mend of one letter, and so does the edit that goes on after a refused
// class or section, whose text waits for its second Enter.
// The old text's cells are blanked as an accepted value's tail shows, in the
// normal attribute.
void replace_on_first_character(FieldEdit& e, bool first_key) {
  if (!first_key || !e.station_field() || e.cursor != 1 || e.state.form.second_enter.waiting()) return;
  const uint8_t attribute = e.state.console.text_attr();
  write_text(e.state.console, blanks(e.width).c_str(), kNormal, e.field.value_column, e.field.value_row);
  e.resume(attribute);
}

}  // namespace

Flow run_field_editor(State& s, const EditorCommands& commands) {
  FieldEdit e(s, commands, s.form.current_field);
  bool first_key = true;
  for (;;) {
    const int byte = between_contacts(e) ? fetch_key_between_contacts(s) : fetch_whole_key(s);
    if (byte == kInputEnded) return Flow::kStop;
    if (byte == kBackgroundTurn) {
      const uint8_t attribute = s.console.text_attr();
      const KeyOutcome outcome = after_command(e, work_wanting_turn(s)->take_turn(s), attribute);
      if (outcome.ends) return outcome.flow;
      continue;
    }
    switch_label(e, byte);
    const bool was_first = first_key;
    first_key = false;
    if (typable(e.index, byte)) {
      replace_on_first_character(e, was_first);
      type_byte(e, byte);
      continue;
    }
    const KeyOutcome outcome = control_key(e, byte);
    if (outcome.ends) return outcome.flow;
  }
}
