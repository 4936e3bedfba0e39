// The main of both editions: the command line's options, or else the
// program in the terminal.
#pragma once

#include "base/edition.h"

// Runs the program of the edition; gives the process exit status.
int program_main(const Edition& edition, int argc, char** argv);
