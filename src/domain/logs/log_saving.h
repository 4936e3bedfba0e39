// The loads and saves of the log in use that the commands make (quit, band
// and mode change, backup, the terminal going away). A save never ends the
// program: when it fails the old files stay whole, the contacts stay in
// memory, and the report says why for row 25. Nothing here is shown: the
// layer above shows the reports.
#pragma once

#include <string>
#include <vector>

#include "base/why.h"
#include "domain/logs/log_file.h"

struct LogInUse;

// How a save went.
struct SaveReport {
  Why why;                           // the row-25 text when it failed; ok when the save went through
  std::vector<std::string> notices;  // row-25 texts of trouble on the way that is told all the same, in order

  bool ok() const { return why.ok(); }
};

// Loads the ".log" file of the band and mode in use and replays its journal;
// the list counts the contacts read (none when nothing was read). A log
// refused at load keeps nothing in memory.
LoadReport load_log(const LogInUse& log);

// Writes the ".log" file of the band and mode in use when the list counts a
// contact; refused for a log that may not be saved over its file.
SaveReport write_current_log(const LogInUse& log);
// Writes the settings file from the state the log in use sees.
SaveReport write_settings(const LogInUse& log);
// The settings, then (when the list counts a contact) the log and, with `backup`, the ".bak"
// file. When a log write fails the settings file is put back as it was, so the
// settings never record a save that did not happen.
SaveReport write_settings_and_log(const LogInUse& log, bool backup);
// Where the log would be rescued: a new file in the platform's rescue folder;
// empty when there is none.
std::string rescue_path(const LogInUse& log);
// Writes the list, in the log file form, to `path`.
SaveReport write_rescue_log(const LogInUse& log, const std::string& path);

// The quit sequence's saves when the terminal has gone away or the system
// stops the program: nobody can be asked, so when the log cannot be written in
// its place it goes to the rescue folder. Ok when the log is on disk; else the
// reason says where it could not be written.
SaveReport save_for_stop(const LogInUse& log);
