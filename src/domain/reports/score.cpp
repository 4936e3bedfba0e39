#include "domain/reports/score.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/text.h"
#include "domain/contacts/contact_list.h"
#include "domain/reports/submission_logs.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/settings_file.h"
#include "platform/console.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

// Points a contact earns in each mode: CW, SSB, FM, DIG.
constexpr int32_t CMX[kModeCount] = {2, 1, 1, 2};

constexpr const char* kBlankRow = "                                                                            ";  // 76
constexpr const char* kHeading = "        160   80    40    20    15    10    02    Tc      Mx    Px    Score";
constexpr const char* kBonusLine = "*** Bonus points NOT included in total score ***";
constexpr int kLineColumn = 11;
constexpr int kLastColumn = 78;  // the right edge of the panel image

// A mode's line: the seven band counts (160 first), its contacts, the mode
// multiplier written into the text, the power multiplier and its points.
void format_mode_line(char* line, size_t size, int16_t mode, const int32_t (&counts)[kBandCount][kModeCount],
                      int32_t csum, int power, int32_t subtot) {
  const char* format = CMX[mode] == 2 ? "%-4d  %-4d  %-4d  %-4d  %-4d  %-4d  %-4d  %-4ld    2     %-1d      %4ld"
                                      : "%-4d  %-4d  %-4d  %-4d  %-4d  %-4d  %-4d  %-4ld    1     %-1d      %4ld";
  std::snprintf(line, size, format, counts[0][mode], counts[1][mode], counts[2][mode], counts[3][mode], counts[4][mode],
                counts[5][mode], counts[6][mode], static_cast<long>(csum), power, static_cast<long>(subtot));
}

// Counts of five digits widen a line; one that no longer fits the panel
// gives up blanks from its widest gaps (the rightmost first), never a digit,
// so every number stays whole and nothing runs on into the row below.
std::string fit_to_panel(std::string line) {
  constexpr size_t kWidth = kLastColumn - kLineColumn + 1;
  while (line.size() > kWidth) {
    size_t widest_end = 0, widest = 0;
    for (size_t end = 0; end < line.size();) {
      size_t start = line.find(' ', end);
      if (start == std::string::npos) break;
      end = line.find_first_not_of(' ', start);
      if (end == std::string::npos) end = line.size();
      if (end - start >= widest) {
        widest = end - start;
        widest_end = end;
      }
    }
    if (widest <= 1) break;
    line.erase(widest_end - 1, 1);
  }
  return line.substr(0, kWidth);
}

// The contacts of every band-and-mode log as its files hold them, journal
// replayed, read as a submission reads them: the summary counts what the
// submission claims, at every moment, whatever the settings last recorded.
// A log that cannot be read counts as the settings record it; `problem`
// then names the first such log.
void count_logs(State& s, int32_t (&counts)[kBandCount][kModeCount], std::string& problem) {
  State scratch(s.platform, s.edition);  // its list holds one log at a time
  for (int b = 0; b < kBandCount; ++b) {
    for (int m = 0; m < kModeCount; ++m) {
      SubmissionRead read;
      const std::string name = std::string("fd") + BANDI[b] + MODEI[m] + ".log";
      if (load_submission_log(scratch, name, read)) {
        counts[b][m] = list_length(scratch.list);
      } else {
        counts[b][m] = s.settings.EFILE.CTX[b][m];
        if (problem.empty()) problem = read.errors.front() + "; counted as the settings recorded it";
      }
      release_list(scratch.list);
    }
  }
}

void put_mode_row(State& s, const char* label, const char* line, int row) {
  MSG2LBUF(s, label, 15, 3, row);
  MSG2LBUF(s, line, 7, kLineColumn, row);
}

}  // namespace

// Contacts and points are kept in 32 bits, so a mode past 32767 points is
// scored right.
void SCORE(State& s) {
  STNPARAM& e = s.settings.EFILE;
  const bool band_valid = VALIDBAND(s.settings, s.form.FIELD[F_BAND].STRBUF);
  const bool mode_valid = VALIDMODE(s.settings, s.form.FIELD[F_MODE].STRBUF);
  if (band_valid && mode_valid) e.CTX[s.settings.BA][s.settings.MO] = s.list.K;
  e.POWER = s.edition.POWER;

  int32_t counts[kBandCount][kModeCount] = {};
  std::string problem;
  count_logs(s, counts, problem);
  int32_t CSUM[kModeCount] = {};
  int32_t SUBTOT[kModeCount] = {};
  int32_t TOT = 0;
  for (int16_t m = 0; m < kModeCount; ++m) {
    for (int b = 0; b < kBandCount; ++b) CSUM[m] += counts[b][m];
    SUBTOT[m] = CSUM[m] * CMX[m] * e.POWER;
    TOT += SUBTOT[m];
  }
  char* const lines[kModeCount] = {s.score.CW, s.score.SSB, s.score.FM, s.score.DIG};
  for (int16_t m = 0; m < kModeCount; ++m) {
    char full[128];
    format_mode_line(full, sizeof full, m, counts, CSUM[m], e.POWER, SUBTOT[m]);
    copy_text(lines[m], sizeof s.score.CW, fit_to_panel(full).c_str());
  }
  char TOTSTR[12];
  std::snprintf(TOTSTR, sizeof TOTSTR, "%7ld", static_cast<long>(TOT));

  for (int row = 10; row <= 17; ++row) MSG2LBUF(s, kBlankRow, 7, 3, row);
  MSG2LBUF(s, kHeading, 15, 3, 10);
  put_mode_row(s, "CW", s.score.CW, 12);
  put_mode_row(s, "SSB", s.score.SSB, 13);
  put_mode_row(s, "FM", s.score.FM, 14);
  put_mode_row(s, "DIG", s.score.DIG, 15);
  MSG2LBUF(s, kBonusLine, 7, 6, 17);
  MSG2LBUF(s, "NOT", 135, 23, 17);
  MSG2LBUF(s, "Total Score", 15, 58, 17);
  MSG2LBUF(s, TOTSTR, 112, 71, 17);

  MSG2SCR(s, "Composite Score", 15, 33, 8);
  char blanks[80];
  std::memset(blanks, ' ', 79);
  blanks[79] = '\0';
  MSG2SCR(s, blanks, 7, 1, 25);
  if (!problem.empty()) show_error_line(s, problem);
  s.console.puttext(3, 10, 78, 17, s.screens.L8SCRBUF);
}
