// The score summary over all bands and modes, in place of the panel.
#pragma once

struct State;

// Draws the summary and returns at once; the caller waits for the key. It
// counts the contacts that every log's files hold, journals replayed, as
// --cabrillo counts them.
void SCORE(State& s);
