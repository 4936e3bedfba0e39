// The option that makes a position the club's GOTA ("Get On The Air")
// station: --gota CALL, or VORAK_GOTA, the GOTA station's own call sign. Its
// logs and settings are its own, in the GOTA folder inside the log folder.
#pragma once

#include <string>

#include "base/why.h"

// Takes --gota CALL (or --gota=CALL) out of argv, leaving the other
// arguments in order; argc is changed to match. `named` tells whether the
// command line gave it. Ok, or the usage fault in words.
Why take_gota_option(int& argc, char** argv, std::string& call, bool& named);

// VORAK_GOTA when the command line named no GOTA call, then the check: 1 to
// 10 letters, digits and '/', with a letter and a digit; the call comes back
// in upper case. Ok when the call is fit (or none is named), else the fault
// in words. `environment` gives a variable's value, or null.
Why settle_gota_call(std::string& call, const char* (*environment)(const char* name));
