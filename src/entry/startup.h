// Start-up: banner, main screen, settings and log, then the entry loop.
#pragma once

#include "screen/flow.h"

struct State;

// Runs the whole program on the state's platform; gives how it ended.
Flow MAIN(State& s);
