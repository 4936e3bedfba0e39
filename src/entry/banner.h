// The banner screen shown at start-up.
#pragma once

struct State;

// Composes the banner of the state's edition in SBUF.
void compose_banner(State& s);
