// The main screen: frames, labels, the station data and the command line.
#pragma once

struct State;

// Composes the main screen of the state's edition in SBUF, with the texts of
// fields 0 to 11 in bright at their value positions.
void compose_main_screen(State& s);
