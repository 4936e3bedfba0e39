// The clock box ("GMT") and the rate box on row 22.
#pragma once

struct State;

// One clock pass: reads the clock, formats time_text, date_text and day_name, shows the
// day and time on row 22 and runs the rate meter.
void clock_pass(State& s);
// One pass of the rate meter, shown in the rate box; 1 after showing a
// projection, else 0.
int rate_pass(State& s);
