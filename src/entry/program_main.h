// The command line front end shared by both editions.
#pragma once

#include "base/edition.h"

// Runs the program of the edition; gives the process exit status.
int program_main(const Edition& edition, int argc, char** argv);
