// Alt-B and Alt-M: choose a band or a mode; its log becomes the current one.
#pragma once

#include "commands/commands.h"

struct State;

CommandEnd band_command(State& s);
CommandEnd mode_command(State& s);
