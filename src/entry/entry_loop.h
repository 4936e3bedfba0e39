// The contact entry loop on row 22: search, log, edit and delete contacts.
#pragma once

#include "screen/flow.h"

struct State;

// Builds a contact from the Logger, Operator, Call, Class and Section fields
// and the clock's last reading, and appends it to the list. Without
// memory it shows "out of mem" and stores nothing (the entry line's `built` is then null).
void build_contact(State& s);
// Runs the entry loop until the program quits or the input ends.
Flow run_entry_loop(State& s);
// Blanks the values of the entry line on screen; the texts stay.
void blank_entry_line(State& s);
