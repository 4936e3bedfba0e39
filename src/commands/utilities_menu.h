// The utilities line of Alt-U: backup, print, score, export.
#pragma once

#include "commands/commands.h"

struct State;

// Runs one utility chosen by a key and restores the command line. The edit
// of the Call field goes on, from its first cell after Export and Print,
// which blank the field.
CommandEnd run_utilities(State& s);
