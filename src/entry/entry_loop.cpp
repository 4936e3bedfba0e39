// The contact entry loop: a switch over the field handled next and its
// state, each case one small step that leaves the next field and state
// behind. A command that returns control to the loop's start comes back
// here as Flow::kRestart and the loop simply goes round again.
#include "entry/entry_loop.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "base/text.h"
#include "commands/commands.h"
#include "commands/exchange_check.h"
#include "commands/log_changes.h"
#include "commands/refusal_display.h"
#include "domain/clock/clock.h"
#include "domain/contacts/contact_list.h"
#include "entry/dupe_display.h"
#include "platform/platform.h"
#include "screen/clock_boxes.h"
#include "screen/field_editor.h"
#include "screen/key_wait.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

constexpr int kEntryRow = 22;
constexpr int kStatusColumn = 3;

// The Call field, field 9.
FormField& call_field(State& s) { return s.form.fields[kCallField]; }

// The status word of the entry line at column 3.
void show_status(State& s, const char* text, int attribute) {
  write_text(s.console, text, attribute, kStatusColumn, kEntryRow);
}

// Makes field `index`'s value area the text window, cursor on its first cell.
void open_field(State& s, int16_t index) {
  const FormField& f = s.form.fields[index];
  s.console.window(f.value_column, f.value_row, f.value_last_column, f.value_last_row);
  s.console.gotoxy(f.cursor_column, f.cursor_row);
}

// Edits field `index` (the current field must already be it).
Flow edit_field(State& s, int16_t index) {
  open_field(s, index);
  return run_field_editor(s, kAltCommands);
}

// entry_state of the Call, Class and Section fields.
void set_entry_states(State& s, int16_t state) {
  for (int16_t i = kCallField; i <= kEntrySectionField; ++i) s.form.fields[i].entry_state = state;
}

// The call was worked in the sister log (SSB for FM, FM for SSB): shown as
// a dupe, and any key goes back to the Search prompt, as from a dupe of this
// log; that contact is edited in its own log.
Flow worked_elsewhere(State& s, const WorkedElsewhere& worked) {
  const int key = show_worked_elsewhere(s, worked);
  if (key == kInputEnded) return Flow::kStop;
  call_field(s).entry_state = kEntryReady;
  s.panel.skipped = 0;
  show_last_contacts(s, s.panel.skipped, s.list.newest);
  show_cursor(s.console, s.switches);
  return Flow::kDone;
}

// Call field, state 1: the Search prompt; the call is searched as soon as
// it is finished.
Flow search_call(State& s) {
  show_status(s, "Search", kNormal);
  if (s.switches.bell_at_search != 0) {
    s.switches.bell_at_search = 0;
    ring_bell(s.console);
  }
  s.console.normvideo();
  const Flow flow = edit_field(s, kCallField);
  if (flow != Flow::kDone) return flow;
  FormField& call = call_field(s);
  if (call.entry_state == kEntryEmpty) return Flow::kDone;
  s.entry.found = find_call(s.list, call.text);
  if (s.entry.found != nullptr) {
    copy_text(s.entry.found_call, s.entry.found->CALL);
    call.entry_state = kEntryDupe;
  } else if (const std::optional<WorkedElsewhere> worked = s.dupes_elsewhere->find(call.text)) {
    return worked_elsewhere(s, *worked);
  } else {
    call.entry_state = kEntryNew;
  }
  return Flow::kDone;
}

// Call field, state 2: the call was worked before; E edits that contact,
// D deletes it, any other key dismisses it.
Flow worked_before(State& s) {
  const int key = show_worked_contact(s, *s.entry.found);
  if (key == kInputEnded) return Flow::kStop;
  FormField& call = call_field(s);
  const bool edit = key == 'E' || key == 'e';
  const bool remove = key == 'D' || key == 'd';
  Why refusal = edit || remove ? change_refusal(s) : Why{};
  if (edit && refusal.ok()) {
    call.entry_state = kEntryEdit;
    place_on_panel(s, *s.entry.found, kReverse);
    show_cursor(s.console, s.switches);
    return Flow::kDone;
  }
  if (remove && refusal.ok()) {
    // The deletion is journaled before the contact leaves the list and the screen.
    if (delete_logged(s, *s.entry.found)) {
      s.entry.found = nullptr;
      show_counter(s);
    } else {
      refusal = change_refusal(s);
    }
  }
  call.entry_state = kEntryReady;
  s.panel.skipped = 0;
  show_last_contacts(s, s.panel.skipped, s.list.newest);
  if (!refusal.ok()) {
    show_status(s, "Search", kNormal);
    show_refusal(s, edit ? "Not changed" : "Not deleted", refusal);
  }
  show_cursor(s.console, s.switches);
  return Flow::kDone;
}

// Call field, state 3: a new call; its serial number is shown and the
// class is typed next.
Flow new_call(State& s) {
  const Why refusal = new_contact_refusal(s);
  if (!refusal.ok()) {
    // Back to the Search prompt with the call in its field, for another log.
    FormField& call = call_field(s);
    show_status(s, "Search", kNormal);
    write_text(s.console, call.text, kNormal, call.value_column, call.value_row);
    call.entry_state = kEntryReady;
    show_refusal(s, "Not logged", refusal);
    return Flow::kDone;
  }
  show_status(s, "      ", kNormal);
  std::snprintf(s.panel.counter_text, sizeof s.panel.counter_text, "%d", s.list.counted() + 1);
  show_status(s, s.panel.counter_text, kYellow);
  FormField& call = call_field(s);
  write_text(s.console, call.text, kBright, call.value_column, call.value_row);
  call.entry_state = kEntryReady;
  s.form.current_field = kEntryClassField;
  return Flow::kDone;
}

// Call field, state 4: back from the Class field, into the edit in progress
// or to search the call again.
Flow back_to_call(State& s) {
  FormField& call = call_field(s);
  if (s.switches.editing_logged == 1) {
    call.entry_state = kEntryEdit;
    return Flow::kDone;
  }
  show_status(s, "Search", kNormal);
  write_text(s.console, call.text, kNormal, call.value_column, call.value_row);
  call.entry_state = kEntryReady;
  return Flow::kDone;
}

// Call field, state 5: the entry was abandoned; the line is cleared.
Flow abandon_call(State& s) {
  blank_entry_line(s);
  call_field(s).entry_state = kEntryReady;
  return Flow::kDone;
}

// Ends an edit in progress; the contact keeps its old values.
void end_edit(State& s) {
  s.console.normvideo();
  s.switches.editing_logged = 0;
}

// Call field, state 6: a logged contact is edited, its new texts typed in
// bright. A call changed into one already logged is refused.
Flow edit_logged(State& s) {
  FormField& call = call_field(s);
  if (s.switches.editing_logged == 0) show_contact_for_edit(s, *s.entry.found);
  s.switches.editing_logged = 1;
  s.console.textattr(kBright);
  const Flow flow = edit_field(s, kCallField);
  if (flow != Flow::kDone) return flow;
  if (std::strcmp(call.text, s.entry.found_call) != 0) {
    if (LoggedContact* holder = find_call(s.list, call.text)) return refuse_edit(s, *holder);
  }
  s.entry.found = find_call(s.list, s.entry.found_call);
  // The contact can be gone when a command replaced the log during the
  // edit; then there is nothing left to change.
  if (s.entry.found == nullptr) call.entry_state = kEntryEmpty;
  if (call.entry_state == kEntryEmpty) {
    end_edit(s);
    return Flow::kDone;
  }
  s.form.current_field = kEntryClassField;
  return Flow::kDone;
}

// The Call field in its state; the field is the text window throughout.
Flow call_step(State& s) {
  open_field(s, kCallField);
  switch (call_field(s).entry_state) {
    case kEntryDupe:
      return worked_before(s);
    case kEntryNew:
      return new_call(s);
    case kEntryBack:
      return back_to_call(s);
    case kEntryEmpty:
      return abandon_call(s);
    case kEntryEdit:
      return edit_logged(s);
    case kEntryReady:
    default:
      return search_call(s);
  }
}

// Leaves the Class or Section field that was finished empty: the line is
// cleared next, and an edit in progress ends.
void abandon_entry(State& s, int16_t index) {
  s.form.fields[index].entry_state = kEntryReady;
  if (s.switches.editing_logged == 1) end_edit(s);
  s.form.current_field = kCallField;
  call_field(s).entry_state = kEntryEmpty;
}

// The Section field was finished: a new contact is logged with the time of
// this moment.
void log_contact(State& s) {
  set_entry_states(s, kEntryReady);
  read_clock(s.clock, s.platform);
  build_contact(s);
  const bool out_of_memory = s.entry.built == nullptr;
  // A contact that its journal did not take is not on disk: it leaves the
  // list again before the screen ever shows it.
  const bool journaled = !out_of_memory && journal_logged(s, *s.entry.built);
  if (!out_of_memory && !journaled) {
    remove_last(s.list);
    s.entry.built = nullptr;
  }
  show_counter(s);
  s.panel.skipped = 0;
  show_last_contacts(s, s.panel.skipped, s.list.newest);
  if (out_of_memory) wait_for_key(s);  // "out of mem" stays until the operator acts
  blank_entry_line(s);
  if (!out_of_memory && !journaled) {
    show_status(s, "Search", kNormal);  // no serial number was given
    show_refusal(s, "Not logged", change_refusal(s));
  }
  clock_pass(s);
  s.form.current_field = kCallField;
}

// The Section field of an edit was finished: the contact takes the new
// call, class and section and keeps its place, time, logger and operator.
void finish_edit(State& s) {
  s.switches.editing_logged = 0;
  LoggedContact& c = *s.entry.found;
  LoggedContact changed = c;
  copy_text(changed.CALL, s.form.fields[kCallField].text);
  copy_text(changed.CLASS, s.form.fields[kEntryClassField].text);
  copy_text(changed.SECTION, s.form.fields[kEntrySectionField].text);
  // The contact takes the new texts only once the journal holds them.
  const bool journaled = journal_edited(s, position_of(s.list, c), changed);
  if (journaled) {
    copy_text(c.CALL, changed.CALL);
    copy_text(c.CLASS, changed.CLASS);
    copy_text(c.SECTION, changed.SECTION);
  }
  blank_entry_line(s);
  place_on_panel(s, c, kBright);
  set_entry_states(s, kEntryReady);
  s.form.current_field = kCallField;
  if (!journaled) show_refusal(s, "Not changed", change_refusal(s));
}

// The Class field (field 10): on to the Section, back to the Call, or
// abandoned. A class of no list stays in its field until a second Enter.
Flow class_step(State& s) {
  const Flow flow = edit_field(s, kEntryClassField);
  if (flow != Flow::kDone) return flow;
  clear_refusal_line(s);
  FormField& field = s.form.fields[kEntryClassField];
  switch (field.entry_state) {
    case kEntryBack:
      forget_refused_text(s);
      field.entry_state = kEntryReady;
      s.form.current_field = kCallField;
      call_field(s).entry_state = kEntryBack;
      break;
    case kEntryEmpty:
      forget_refused_text(s);
      abandon_entry(s, kEntryClassField);
      break;
    default:
      if (exchange_text_taken(s, CheckedField::kClass, field.text)) s.form.current_field = kEntrySectionField;
      break;
  }
  return Flow::kDone;
}

// The Section field (field 11): logs or finishes the edit, back to the Class,
// or abandoned. A section of no list stays in its field until a second Enter.
Flow section_step(State& s) {
  const Flow flow = edit_field(s, kEntrySectionField);
  s.console.normvideo();
  if (flow != Flow::kDone) return flow;
  clear_refusal_line(s);
  FormField& field = s.form.fields[kEntrySectionField];
  switch (field.entry_state) {
    case kEntryBack:
      forget_refused_text(s);
      field.entry_state = kEntryReady;
      s.form.current_field = kEntryClassField;
      break;
    case kEntryEmpty:
      forget_refused_text(s);
      abandon_entry(s, kEntrySectionField);
      break;
    default:
      if (!exchange_text_taken(s, CheckedField::kSection, field.text)) {
        if (s.switches.editing_logged == 1) s.console.textattr(kBright);  // an edit's texts stay bright
        break;
      }
      if (s.switches.editing_logged == 1)
        finish_edit(s);
      else
        log_contact(s);
      break;
  }
  return Flow::kDone;
}

// One step of the loop: the current field in its state.
Flow entry_step(State& s) {
  switch (s.form.current_field) {
    case kEntryClassField:
      return class_step(s);
    case kEntrySectionField:
      return section_step(s);
    default:
      s.form.current_field = kCallField;
      return call_step(s);
  }
}

}  // namespace

void build_contact(State& s) {
  s.entry.built = obtain_contact(s.list);
  if (s.entry.built == nullptr) {
    write_text(s.console, "out of mem", kReverse, s.form.fields[kCallField].value_column,
               s.form.fields[kCallField].value_row);
    return;
  }
  LoggedContact& c = *s.entry.built;
  copy_text(c.LOGGER, s.form.fields[kLoggerField].text);
  copy_text(c.OPERATOR, s.form.fields[kOperatorField].text);
  copy_text(c.CALL, s.form.fields[kCallField].text);
  copy_text(c.CLASS, s.form.fields[kEntryClassField].text);
  copy_text(c.SECTION, s.form.fields[kEntrySectionField].text);
  const struct tm& t = *s.clock.utc;
  c.OUTMM = static_cast<int8_t>(t.tm_mon + 1);
  c.OUTDD = static_cast<int8_t>(t.tm_mday);
  c.OUTYY = static_cast<uint8_t>(t.tm_year);
  c.OUTHR = static_cast<int8_t>(t.tm_hour);
  c.OUTMN = static_cast<int8_t>(t.tm_min);
  c.OUTSE = static_cast<int8_t>(t.tm_sec);
  s.list.oldest = store_contact(s.list, s.entry.built, s.list.oldest);
}

Flow run_entry_loop(State& s) {
  for (;;) {
    const Flow flow = entry_step(s);
    if (flow == Flow::kDone || flow == Flow::kRestart) continue;  // the loop starts over
    return flow;
  }
}

void blank_entry_line(State& s) {
  write_text(s.console, blanks(10).c_str(), kNormal, 16, kEntryRow);
  write_text(s.console, blanks(4).c_str(), kNormal, 34, kEntryRow);
  write_text(s.console, blanks(4).c_str(), kNormal, 48, kEntryRow);
}
