#include "commands/printout.h"

#include <memory>

#include "domain/clock/clock.h"
#include "domain/reports/printed_log.h"
#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

// The printer did not take a write: say so on the status row and go on.
// Shown at once, so the operator sees it even while the printout runs on.
void show_printer_trouble(State& s) {
  write_text(s.console, "PRINTER NOT READY!", kBlinkingBright, 51, 25);
  s.platform.present();
}

// Shows each page as it goes, and the printer's trouble at once.
class PrintShown : public PrintWatcher {
 public:
  explicit PrintShown(State& s) : s_(s) {}
  void write_failed() override { show_printer_trouble(s_); }
  void page_done() override { s_.platform.present(); }

 private:
  State& s_;
};

}  // namespace

PrintResult print_current_log(State& s) {
  std::unique_ptr<PrinterStream> printer = s.platform.open_printer();
  if (printer == nullptr) return PrintResult::kPrinterNotOpened;
  s.console.clrscr();
  const int year = first_page_year(s.list, s.platform.calendar_time(zone_rule(s.clock)));
  PrintShown shown(s);
  if (print_log(*printer, s.list, s.station(), year, shown)) return PrintResult::kPrinted;
  show_printer_trouble(s);
  return PrintResult::kPrintoutFailed;
}
