#include "commands/score_screen.h"

#include <cstdio>
#include <string>

#include "domain/logs/log_in_use.h"
#include "domain/reports/score.h"
#include "domain/rules/score_bonus.h"
#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

constexpr const char* kHeading = "        160   80    40    20    15    10    02    Tc      Mx    Px    Score";
constexpr const char* kBonusLine = "*** Bonus points NOT included in total score ***";
constexpr int kLineColumn = 11;  // the lines fill the panel from here to its right edge
constexpr int kEveryBandLineColumn = kScoreLineWidth + kLineColumn - kEveryBandLineWidth;
// The bonus line stands on the panel's bottom border, from column 33 to 78.
constexpr int kBonusRow = 18, kBonusFirstColumn = 33, kBonusLastColumn = 78;

void put_mode_row(State& s, const char* label, const char* line, int row) {
  write_panel_image_text(s.screens, label, kBright, 3, row);
  write_panel_image_text(s.screens, line, kNormal, s.score.every_band ? kEveryBandLineColumn : kLineColumn, row);
}

}  // namespace

void draw_score(State& s) {
  const ScoreSummary summary = count_score(s.log_in_use(), s.edition, s.score);
  char total_text[12];
  std::snprintf(total_text, sizeof total_text, "%7ld", static_cast<long>(summary.total));

  for (int row = 10; row <= 17; ++row) write_panel_image_text(s.screens, blanks(kPanelWidth).c_str(), kNormal, 3, row);
  write_panel_image_text(s.screens, s.score.every_band ? kEveryBandHeading : kHeading, kBright, 3, 10);
  put_mode_row(s, "CW", s.score.cw, 12);
  put_mode_row(s, "SSB", s.score.ssb, 13);
  put_mode_row(s, "FM", s.score.fm, 14);
  put_mode_row(s, "DIG", s.score.digital, 15);
  write_panel_image_text(s.screens, kBonusLine, kNormal, 6, 17);
  write_panel_image_text(s.screens, "NOT", kBlinking, 23, 17);
  write_panel_image_text(s.screens, "Total Score", kBright, 58, 17);
  write_panel_image_text(s.screens, total_text, kReverse, 71, 17);

  write_text(s.console, "Composite Score", kBright, 33, 8);
  write_text(s.console, blanks(kScreenColumns - 1).c_str(), kNormal, 1, 25);
  if (!summary.problem.empty()) show_error_line(s.console, summary.problem);
  s.console.puttext(3, 10, 78, 17, s.screens.panel_image);
  const std::string bonus = score_bonus_text(summary.bonus_points, summary.claimed);
  if (!bonus.empty()) write_text(s.console, bonus.c_str(), kBright, kBonusFirstColumn, kBonusRow);
}

void restore_score_border(State& s) {
  const int at = ((kBonusRow - 1) * kScreenColumns + (kBonusFirstColumn - 1)) * 2;
  s.console.puttext(kBonusFirstColumn, kBonusRow, kBonusLastColumn, kBonusRow, s.screens.screen_image + at);
}
