// Options of the command line that carry a value, given as "--name VALUE" or
// "--name=VALUE" anywhere among the arguments: the hub's and the rig's.
#pragma once

#include <string>
#include <vector>

#include "base/why.h"

struct ValueOption {
  const char* name;    // "--hub"
  std::string* value;  // where its value goes
  bool once;           // naming it twice is a fault (else the last one holds)
};

// Takes every option of `options` out of argv, leaving the other arguments in
// order; argc is changed to match and `taken` counts the options taken. Ok,
// or the fault in words ("--hub needs a value", "--hub is named twice").
Why take_value_options(int& argc, char** argv, const std::vector<ValueOption>& options, int& taken);
