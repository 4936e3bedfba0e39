// A change the log in use did not take, told to the operator.
#pragma once

#include "screen/log_keeper.h"

struct State;

// `what` ("Not logged") and the reason on row 25, what to do on row 24, both
// in reverse video, with the bell; they stay until the next key, which is
// not taken (Alt-B or Alt-M goes straight on to another log). Then row 24 is
// blank again and the command line is back.
void show_refusal(State& s, const char* what, const Why& refusal);
