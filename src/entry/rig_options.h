// The rig that the program follows, as the command line or the environment
// names it: --rig MODEL with --rig-port PORT (VORAK_RIG, VORAK_RIG_PORT), or
// --rigctld HOST:PORT for Hamlib's model 2. Checked before the terminal is
// taken, so that a mistake is a message and exit status 2.
#pragma once

#include "base/edition.h"
#include "platform/rig/rig_target.h"

// Takes the rig's options out of argv (argc becomes the count of the rest)
// and fills `rig` (model 0: no rig named). Gives -1 when the program goes
// on, or the exit status 2 after a message on the standard error: an option
// without its value, a bad model or port, or a rig option beside another
// argument (a rig goes with the program in the terminal only). With other
// arguments the environment's rig is not looked at.
int take_rig_options(const Edition& edition, int& argc, char** argv, RigTarget& rig);
