// Start-up: banner, main screen, settings and log, then the entry loop.
#pragma once

#include "domain/settings/settings_file.h"
#include "screen/flow.h"

struct State;

// Reads "vorak.cfg" into the settings record, the fields, the clock and the rate meter, and
// shows fields 0 to 6; a settings file that is refused says why on row 25.
SettingsLoad load_settings(State& s);
// Runs the whole program on the state's platform; gives how it ended.
Flow run_program(State& s);
