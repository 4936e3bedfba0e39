// The export of the log in use, as the Alt-U menu writes it.
#pragma once

#include <string>

#include "platform/files.h"

struct State;

// Writes the export of the list to `name`; once it is written, the current
// text window (the Call field) is blanked.
FileStatus write_export(State& s, const std::string& name);
