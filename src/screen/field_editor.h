// The field editor: types the value of the current field on the screen, with the
// clock running, and recognises the command keys and the panel keys.
#pragma once

#include "screen/editor_commands.h"
#include "screen/flow.h"

struct State;

// Edits the current field until a finishing key; kDone then, with its text, its
// entry_state and bell_at_search as the keys left them. The command keys and the quit keys run
// `commands`; a command can end the edit with kRestart or kQuit, and the end
// of input with kStop.
Flow run_field_editor(State& s, const EditorCommands& commands);
