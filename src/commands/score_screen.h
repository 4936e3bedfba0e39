// The score summary as the operator sees it: in place of the panel, with the
// bonus points that the club file claims on the panel's bottom border.
#pragma once

struct State;

// Counts the score (count_score) and draws the summary in place of the panel;
// returns at once, the caller waits for the key. A log that could not be read
// is named on row 25. The bonus points that the club file claims, and the
// score claimed with them, stand on the panel's bottom border (row 18).
void draw_score(State& s);
// Puts the panel's bottom border back where the summary's bonus line stood.
void restore_score_border(State& s);
