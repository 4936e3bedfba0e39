// Quit: the keys Alt-Q, Ctrl-C, Ctrl-X and Ctrl-Z.
#pragma once

#include "screen/flow.h"

struct State;

// The quit sequence: saves the log (when the list counts a contact) and the settings, then
// leaves the screen as a plain terminal expects it (whole-screen window,
// normal attribute, underline cursor, cleared) and gives kQuit. When a save
// fails the log is written alone where it can be; the program shows why (the
// log's own failure, when it failed) and what a second quit does, and gives
// kDone, so the edit goes on; a quit key pressed right after that message
// leaves anyway once the log is safe, in its place or in a rescue file.
// kStop when the input ends meanwhile.
Flow quit_program(State& s);
