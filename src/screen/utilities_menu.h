// The utilities line of Alt-U: backup, print, score, export.
#pragma once

#include "flow.h"

struct State;

// Runs one utility and restores the command line; kStop when the input ended.
Flow UTILITIES(State& s);
