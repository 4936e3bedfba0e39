// What the operator is told of the saves of the log in use: a message in
// reverse video on row 25 that stays until a key, and a save's report.
#pragma once

#include <string>

#include "domain/logs/log_saving.h"

struct State;

// Shows text in reverse video on row 25 until the next key (the clock runs)
// and takes that whole key; gives it, or kInputEnded.
int show_until_key(State& s, const std::string& text);
// Shows a save's notices and, when it failed, its message until the next key,
// then the command line again; gives whether the save went through.
bool tell_save(State& s, const SaveReport& report);
