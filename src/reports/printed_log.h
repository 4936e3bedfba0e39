// The printed log of the current band and mode.
#pragma once

#include <cstdint>

struct State;

// Prints the list: 0 when the printer cannot be opened or the printout closed
// without error, otherwise nonzero.
int16_t PRINT(State& s);
