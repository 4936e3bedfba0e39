// The saves of the log in use and of the settings file, each preceded where
// it writes the log by the keeper's checkpoint, with what the operator is
// told of them: their notices, and a failed save's message until a key.
#pragma once

struct State;

// The log of the current band and mode (when the list counts a contact).
bool save_current_log(State& s);
// The settings file.
bool save_settings(State& s);
// Before a band or mode is chosen: settings and log, both or neither.
bool save_for_band_change(State& s);
// The backup utility: ".log" and ".bak" when the list counts a contact, and the settings.
bool save_backup(State& s);
// The keeper's checkpoint before a save of the log in use (with a hub named,
// the club's files written whole, so that the ".log" the save writes is one
// the club log knows as its own); trouble is told on row 25 and the save
// goes on, since the keeper's journal holds every change.
void checkpoint_log_in_use(State& s);
