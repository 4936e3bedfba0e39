// The front end of the terminal: one copy of the program to a folder, the
// terminal taken over, the program run, and the exit status of its end.
#pragma once

#include <string>

#include "base/edition.h"
#include "entry/club_options.h"
#include "entry/rig_options.h"

// Runs the program of the edition in the terminal of the standard input and
// output, in the current folder, alone or as one position of the club log
// that `club` names, following the rig that the options or the environment
// name; gives the process exit status. With a `gota_call` the program is the
// club's GOTA station: it works in the GOTA folder of the current folder
// (made when missing), under that call; as a position of a club log, the
// club's files are those of the current folder, held as its own is.
int terminal_main(const Edition& edition, const ClubOptions& club, const RigOptions& rig_options,
                  const std::string& gota_call = "");
