// What the entry line and the panel show around a logged contact: the
// worked-before display with its choice box, the contact put up for an edit,
// its place on the panel, and the display of a refused edit.
#pragma once

#include "domain/contacts/contact.h"
#include "domain/reports/sister_calls.h"
#include "screen/flow.h"

struct State;

// Shows the worked-before display for c, sounds the bell and waits for one
// key with the clock running; gives its first byte, or kInputEnded.
int show_worked_contact(State& s, const LoggedContact& c);
// The same for a contact of another log that makes the call a dupe here (the
// phone log of the other mode): its line names that log's band and mode, and
// the choice box says where it is instead of offering an edit or a deletion.
int show_worked_elsewhere(State& s, const WorkedElsewhere& worked);
// "Edit  " and c's call, class and section on the entry line.
void show_contact_for_edit(State& s, const LoggedContact& c);
// Shows the panel with c on it, three newer contacts below it where there are
// (skipped = counted - found_index - 4, found_index being c's place), and
// marks c's call with `attribute`.
void place_on_panel(State& s, const LoggedContact& c, int attribute);
// An edit that would give a second contact the call of `holder`: shows the
// refusal until a key, then `holder` on the panel. The edit ends; the
// contact being edited keeps its old values. kStop when the input ended.
Flow refuse_edit(State& s, const LoggedContact& holder);
