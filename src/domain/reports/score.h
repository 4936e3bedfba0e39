// The score summary over all bands and modes: its four lines and its total.
#pragma once

#include <cstdint>
#include <string>

#include "base/edition.h"

struct LogInUse;

// The width of a line of the summary: the panel's columns 11 to 78.
constexpr int kScoreLineWidth = 68;

// The four lines of the score summary, one a mode, as last counted.
struct ScoreLines {
  char CW[76] = {};
  char SSB[76] = {};
  char FM[76] = {};
  char DIG[76] = {};
};

// What the summary shows besides its lines.
struct ScoreSummary {
  int32_t TOT = 0;      // the total score, bonus points left out
  std::string problem;  // the first log that could not be read, for row 25; empty when every one was
};

// Counts the contacts that every log's files hold, journals replayed, as
// --cabrillo counts them, and writes the four lines. EFILE's count of the log
// in use becomes K and its POWER the edition's.
ScoreSummary count_score(const LogInUse& log, const Edition& edition, ScoreLines& lines);
