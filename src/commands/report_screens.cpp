#include "commands/report_screens.h"

#include <cstdio>
#include <cstring>

#include "domain/clock/clock.h"
#include "domain/logs/log_in_use.h"
#include "domain/reports/export.h"
#include "domain/reports/printed_log.h"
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
  MSG2LBUF(s.screens, label, kBright, 3, row);
  MSG2LBUF(s.screens, line, kNormal, s.score.every_band ? kEveryBandLineColumn : kLineColumn, row);
}

// The printer did not take a write: say so on the status row and go on.
// Shown at once, so the operator sees it even while the printout runs on.
void HANDLER(State& s) {
  MSG2SCR(s.console, "PRINTER NOT READY!", kBlinkingBright, 51, 25);
  s.platform.present();
}

// Shows each page as it goes, and the printer's trouble at once.
class PrintShown : public PrintWatcher {
 public:
  explicit PrintShown(State& s) : s_(s) {}
  void write_failed() override { HANDLER(s_); }
  void page_done() override { s_.platform.present(); }

 private:
  State& s_;
};

}  // namespace

void SCORE(State& s) {
  const ScoreSummary summary = count_score(s.log_in_use(), s.edition, s.score);
  char TOTSTR[12];
  std::snprintf(TOTSTR, sizeof TOTSTR, "%7ld", static_cast<long>(summary.TOT));

  for (int row = 10; row <= 17; ++row) MSG2LBUF(s.screens, blanks(kPanelWidth).c_str(), kNormal, 3, row);
  MSG2LBUF(s.screens, s.score.every_band ? kEveryBandHeading : kHeading, kBright, 3, 10);
  put_mode_row(s, "CW", s.score.CW, 12);
  put_mode_row(s, "SSB", s.score.SSB, 13);
  put_mode_row(s, "FM", s.score.FM, 14);
  put_mode_row(s, "DIG", s.score.DIG, 15);
  MSG2LBUF(s.screens, kBonusLine, kNormal, 6, 17);
  MSG2LBUF(s.screens, "NOT", kBlinking, 23, 17);
  MSG2LBUF(s.screens, "Total Score", kBright, 58, 17);
  MSG2LBUF(s.screens, TOTSTR, kReverse, 71, 17);

  MSG2SCR(s.console, "Composite Score", kBright, 33, 8);
  MSG2SCR(s.console, blanks(kScreenColumns - 1).c_str(), kNormal, 1, 25);
  if (!summary.problem.empty()) show_error_line(s.console, summary.problem);
  s.console.puttext(3, 10, 78, 17, s.screens.L8SCRBUF);
  const std::string bonus = score_bonus_text(summary.bonus_points, summary.claimed);
  if (!bonus.empty()) MSG2SCR(s.console, bonus.c_str(), kBright, kBonusFirstColumn, kBonusRow);
}

void restore_score_border(State& s) {
  const int at = ((kBonusRow - 1) * kScreenColumns + (kBonusFirstColumn - 1)) * 2;
  s.console.puttext(kBonusFirstColumn, kBonusRow, kBonusLastColumn, kBonusRow, s.screens.SBUF + at);
}

PrintResult PRINT(State& s) {
  std::unique_ptr<PrinterStream> printer = s.platform.open_printer();
  if (printer == nullptr) return PrintResult::kPrinterNotOpened;
  s.console.clrscr();
  const int year = first_page_year(s.list, s.platform.calendar_time(zone_rule(s.clock)));
  PrintShown shown(s);
  if (print_log(*printer, s.list, s.station(), year, shown)) return PrintResult::kPrinted;
  HANDLER(s);
  return PrintResult::kPrintoutFailed;
}

FileStatus XPORT(State& s) {
  const FileStatus status = write_export(s.platform.files(), s.logs, s.list);
  // Blanked only once the file is written, as it would be once the file had opened.
  if (status.ok()) s.console.clrscr();
  return status;
}
