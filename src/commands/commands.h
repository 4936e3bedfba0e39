// The ALT commands of the Call field.
#pragma once

#include <cstdint>

#include "screen/editor_commands.h"
#include "screen/flow.h"

struct State;

// Runs the command of an ALT key's scan code while the Call field is edited.
CommandEnd run_command(State& s, uint8_t scan_code);

// Whether a scan code is one of the ALT command keys.
bool is_command_key(uint8_t scan_code);

// The commands and the quit keys as the field editor takes them.
extern const EditorCommands kAltCommands;
