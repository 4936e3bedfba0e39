// The score summary over all bands and modes: its four lines and its total.
#pragma once

#include <cstdint>
#include <string>

#include "base/edition.h"

struct LogInUse;

// The width of a line of the summary: the panel's columns 11 to 78.
constexpr int kScoreLineWidth = 68;
// The same once a band from 6 m up has a contact: every band's count in a
// narrower column, from column 7 to 78, under this heading from column 3.
constexpr int kEveryBandLineWidth = 72;
constexpr const char* kEveryBandHeading = "    160 80  40  20  15  10  02  06  222 432 902 1G2 SAT Tc    Mx Px   Score";

// The four lines of the score summary, one a mode, as last counted.
struct ScoreLines {
  char cw[76] = {};
  char ssb[76] = {};
  char fm[76] = {};
  char digital[76] = {};
  bool every_band = false;  // a band from 6 m up has contacts: the lines are of every band
};

// What the summary shows besides its lines.
struct ScoreSummary {
  int32_t total = 0;         // the total score, bonus points left out
  int64_t bonus_points = 0;  // what the club file of the folder claims
  int64_t claimed = 0;       // the total and the bonus points: the Cabrillo log's claimed score
  std::string problem;       // the first log (or bad club file) that could not be read, for row 25; empty when none
};

// Counts the contacts that every log's files hold, journals replayed, as
// --cabrillo counts them (a call once per band in each of CW, phone and
// digital), writes the four lines (of the first seven bands as they always
// were while the bands from 6 m up have no contact), and adds the bonus points of the club
// file. The settings record's count of the log in use becomes the list's
// count, and its POWER the edition's power multiplier.
ScoreSummary count_score(const LogInUse& log, const Edition& edition, ScoreLines& lines);
