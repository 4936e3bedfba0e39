// The commands that edit a station field (Alt-C, Alt-S, Alt-L, Alt-O, Alt-1)
// and recall (Alt-R).
#pragma once

#include <cstdint>

#include "commands/commands.h"

struct State;

// Edits station field `field` in bright, then returns control to the start
// of the entry loop.
CommandEnd edit_station_field(State& s, int16_t field);
// Brings back the Call field's last text; the edit of the Call field goes on
// from its first cell.
CommandEnd recall_call(State& s);

// The end of a command whose last step was an edit that gave `flow`.
CommandEnd command_end_of(Flow flow, CommandEnd when_done);
