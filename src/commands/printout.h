// The printed log of the current band and mode as the operator sees it:
// the Call field blanked, each page shown as it goes, and the printer's
// trouble on row 25 at once.
#pragma once

struct State;

// What print_current_log did.
enum class PrintResult {
  kPrinted,           // the printout closed without error
  kPrinterNotOpened,  // nothing printed, the screen untouched
  kPrintoutFailed,    // the printer did not take all of it; row 25 says so
};
// Prints the list of the current band and mode. The current text window (the
// Call field) is blanked first; a write the printer did not take says
// "PRINTER NOT READY!" on row 25 at once, and the printout goes on.
PrintResult print_current_log(State& s);
