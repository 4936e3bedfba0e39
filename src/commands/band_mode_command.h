// Alt-B and Alt-M: choose a band or a mode; its log becomes the current one.
#pragma once

#include "commands/commands.h"

struct State;

CommandEnd band_command(State& s);
CommandEnd mode_command(State& s);

// The same change to a value that did not come from the operator (the band
// or mode the rig is on): the same saves and the same screen as Alt-B (Alt-M)
// with that value typed, without the edit. A value of no table changes
// nothing.
CommandEnd band_command_with(State& s, const char* band);
CommandEnd mode_command_with(State& s, const char* mode);
