// The rate meter: the day's projected total in the "ƒ(c/t)" box.
#pragma once

struct State;

// One pass of the meter; 1 after showing a projection, else 0.
int PROJ(State& s);
