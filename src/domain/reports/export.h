// The ASCII export of the current log.
#pragma once

#include "platform/platform.h"

struct State;

// Writes the list to FILENAME as quoted, comma-separated lines ending CR LF.
FileStatus XPORT(State& s);
