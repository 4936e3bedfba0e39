// The front end of the terminal: one copy of the program to a folder, the
// terminal taken over, the program run, and the exit status of its end.
#pragma once

#include "base/edition.h"
#include "entry/club_options.h"

// Runs the program of the edition in the terminal of the standard input and
// output, in the current folder, alone or as one position of the club log
// that `club` names; gives the process exit status.
int terminal_main(const Edition& edition, const ClubOptions& club);
