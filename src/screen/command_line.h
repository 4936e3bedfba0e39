// The ALT command line on row 25.
#pragma once

struct State;

using CellWriter = void (*)(State&, const char*, int, int, int);

// Writes the command line and its bright letters with `write` (into the
// screen or into SBUF).
void write_command_line(State& s, CellWriter write);
// Blanks row 25, writes the command line again and shows the cursor: how
// every prompt on row 25 ends.
void restore_command_line(State& s);
