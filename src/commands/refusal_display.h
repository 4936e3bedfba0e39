// A change the log in use did not take, told to the operator.
#pragma once

#include "domain/logs/change_refusal.h"

struct State;

// Why the log in use takes no change, and no new contact: the log's own
// reasons, and the club log's when a hub is named.
Why change_refusal(State& s);
Why new_contact_refusal(State& s);

// `what` ("Not logged") and the reason on row 25, what to do on row 24, both
// in reverse video, with the bell; they stay until the next key, which is
// not taken (Alt-B or Alt-M goes straight on to another log). Then row 24 is
// blank again and the command line is back.
void show_refusal(State& s, const char* what, const Why& refusal);
