// The printed log of the current band and mode.
#pragma once

#include <cstdint>

struct State;

// What PRINT gives.
constexpr int16_t kPrinted = 0;           // the printout closed without error
constexpr int16_t kPrinterNotOpened = 1;  // nothing printed, the screen untouched
constexpr int16_t kPrintoutFailed = -1;   // the printer did not take all of it; row 25 says so

// Prints the list of the current band and mode.
int16_t PRINT(State& s);
