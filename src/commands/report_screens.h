// The reports of the utilities as the operator sees them: the score summary
// in place of the panel, the printout with its messages, the export.
#pragma once

#include "platform/files.h"

struct State;

// Counts the score (count_score) and draws the summary in place of the panel;
// returns at once, the caller waits for the key. A log that could not be read
// is named on row 25. The bonus points that the club file claims, and the
// score claimed with them, stand on the panel's bottom border (row 18).
void SCORE(State& s);
// Puts the panel's bottom border back where the summary's bonus line stood.
void restore_score_border(State& s);

// What PRINT did.
enum class PrintResult {
  kPrinted,           // the printout closed without error
  kPrinterNotOpened,  // nothing printed, the screen untouched
  kPrintoutFailed,    // the printer did not take all of it; row 25 says so
};
// Prints the list of the current band and mode. The current text window (the
// Call field) is blanked first; a write the printer did not take says
// "PRINTER NOT READY!" on row 25 at once, and the printout goes on.
PrintResult PRINT(State& s);

// Writes the export of the list to FILENAME; once it is written, the current
// text window (the Call field) is blanked.
FileStatus XPORT(State& s);
