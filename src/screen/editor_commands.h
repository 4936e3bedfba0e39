// What the field editor recognises but does not do itself: the ALT command
// keys of the Call field and the quit keys. The layer of the commands fills
// this table (kAltCommands); whoever starts an edit hands it in.
#pragma once

#include <cstdint>

#include "screen/flow.h"

struct State;

struct EditorCommands {
  // Whether a scan code is one of the ALT command keys.
  bool (*is_command_key)(uint8_t scan_code);
  // Runs the command of an ALT key's scan code while the Call field is edited.
  CommandEnd (*run_command)(State& s, uint8_t scan_code);
  // The quit sequence; kDone when it could not save, and the edit goes on.
  Flow (*quit)(State& s);
};
