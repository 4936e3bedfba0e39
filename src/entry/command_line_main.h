// The front end of the command line: --help, --version, and --cabrillo and
// --adif, which write the submission logs without a terminal.
#pragma once

#include "base/edition.h"

// Runs the options of argv (argc > 1); gives the process exit status: 2 for
// an argument it does not know.
int command_line_main(const Edition& edition, int argc, char** argv);
