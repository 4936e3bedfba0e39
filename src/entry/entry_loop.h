// The contact entry loop on row 22: search, log, edit and delete contacts.
#pragma once

#include "screen/flow.h"

struct State;

// Runs the entry loop until the program quits or the input ends.
Flow FETCHRCD(State& s);
// Blanks the values of the entry line on screen; the texts stay.
int CLRRCD(State& s);
