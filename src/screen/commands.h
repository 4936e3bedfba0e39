// The ALT commands of the Call field.
#pragma once

#include <cstdint>

#include "flow.h"

struct State;

// Runs the command of an ALT key's scan code while the Call field is edited.
// kContinue: the edit of the Call field goes on; kContinueCleared: it goes
// on from the first cell of a blanked field. kFinished: the edit of the Call
// field ends as a nested edit left it (recall). kRestart, kQuit, kStop as
// their names say.
enum class CommandEnd { kContinue, kContinueCleared, kFinished, kRestart, kQuit, kStop };
CommandEnd run_command(State& s, uint8_t scan_code);

// Whether a scan code is one of the ALT command keys.
bool is_command_key(uint8_t scan_code);
