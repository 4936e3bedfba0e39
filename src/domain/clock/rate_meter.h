// The rate meter: the day's projected total in the "ƒ(c/t)" box.
#pragma once

#include <cstdint>

// The rate meter's times, in ticks of the day of the local clock (1573040 a day).
struct RateMeter {
  int32_t BTIME1 = 917606;  // the start: the tick at which the local clock reads 18:00 UTC
  int32_t BTIME2 = 0;       // the tick of the last pass
  int32_t BTIME3 = 0;       // ticks from the start to the last pass
};

struct State;

// One pass of the meter; 1 after showing a projection, else 0.
int PROJ(State& s);
