// The score summary over all bands and modes, in place of the panel.
#pragma once

// The four lines of the score summary, one a mode, as last counted.
struct ScoreLines {
  char CW[76] = {};
  char SSB[76] = {};
  char FM[76] = {};
  char DIG[76] = {};
};

struct State;

// Draws the summary and returns at once; the caller waits for the key. It
// counts the contacts that every log's files hold, journals replayed, as
// --cabrillo counts them.
void SCORE(State& s);
