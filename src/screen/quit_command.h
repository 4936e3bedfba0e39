// Quit: the keys Alt-Q, Ctrl-C, Ctrl-X and Ctrl-Z.
#pragma once

#include "flow.h"

struct State;

// Leaves the screen as a plain terminal expects it (whole-screen window,
// normal attribute, underline cursor, cleared) and gives kQuit.
Flow quit_program(State& s);
