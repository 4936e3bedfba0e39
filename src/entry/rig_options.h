// The rig that the program follows, as the command line or the environment
// names it: --rig MODEL with --rig-port PORT (VORAK_RIG, VORAK_RIG_PORT), or
// --rigctld HOST:PORT for Hamlib's model 2. Checked before the terminal is
// taken, so that a mistake is a message and exit status 2.
#pragma once

#include <string>

#include "base/edition.h"
#include "platform/rig/rig_target.h"

// The rig's options as given; each empty when not given.
struct RigOptions {
  std::string model;
  std::string port;
  std::string rigctld;
  bool any = false;  // one of them was given
};

// Takes the rig's options ("--rig 1" or "--rig=1") out of argv, wherever
// they stand; argc becomes the count of the rest. Gives -1 when the program
// goes on, or the exit status 2 after a message on the standard error for an
// option without its value.
int take_rig_options(const Edition& edition, int& argc, char** argv, RigOptions& given);

// The rig to follow: from the options, else from the environment (each
// option stands in for its own variable). Gives -1 with the target (model 0:
// no rig named) when the program goes on, or 2 after a message on the
// standard error for a model or port that cannot work. Whether the rig
// answers is not asked.
int rig_target_of(const Edition& edition, const RigOptions& given, RigTarget& rig);

// The rig's options beside an argument of the command line's own
// (--cabrillo, --help): a message, and the exit status 2.
int rig_options_misplaced(const Edition& edition, const char* argument);
