// The ALT command line on row 25.
#pragma once

#include <cstdint>

struct State;

// Writes the command line and its bright letters into an image of a whole
// screen (the console's cells or screen_image).
void write_command_line(uint8_t* screen);
// Blanks row 25, writes the command line again and shows the cursor: how
// every prompt on row 25 ends.
void restore_command_line(State& s);
