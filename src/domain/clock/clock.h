// The UTC clock: the clock pass that keeps the "GMT" box current, and the
// key wait that runs it while no key is waiting.
#pragma once

#include "platform/platform.h"

struct State;

// The rule the state's clock converts with (TIMEZONE, DAYLIGHT).
ZoneRule zone_rule(const State& s);
// SECSNOW := the calendar time; TIMEPTR := its breakdown into UTC fields.
void read_clock(State& s);
// One clock pass: reads the clock, formats TIMES, DATES and DAYS, shows the
// day and time on row 22 and runs the rate meter.
void XCLOCK(State& s);
// Waits for one key while the clock runs; gives its first byte, 0-255, or
// kInputEnded when no key will come.
int FETCH(State& s);
