// The ALT commands of the Call field.
#pragma once

#include <cstdint>

#include "screen/flow.h"

struct State;

// Runs the command of an ALT key's scan code while the Call field is edited.
// kContinue: the edit of the Call field goes on; kContinueAtFirstCell: it
// goes on with the cursor on the field's first cell (after Export and Print,
// which blank the field, and after Recall). kRestart, kQuit, kStop as their
// names say.
enum class CommandEnd { kContinue, kContinueAtFirstCell, kRestart, kQuit, kStop };
CommandEnd run_command(State& s, uint8_t scan_code);

// Whether a scan code is one of the ALT command keys.
bool is_command_key(uint8_t scan_code);
