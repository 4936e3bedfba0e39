// The time-zone selection (Alt-T) on row 25.
#pragma once

#include "screen/flow.h"

struct State;

// Shows the zones, takes one key with fetch_key, applies it, shows the result
// for 1500 ms and restores the command line. kStop when the input ended.
Flow choose_time_zone(State& s);
