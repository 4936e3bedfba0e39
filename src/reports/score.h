// The score summary over all bands and modes, in place of the panel.
#pragma once

struct State;

// Draws the summary and returns at once; the caller waits for the key.
void SCORE(State& s);
