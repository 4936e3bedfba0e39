// The printed log of the current band and mode: pages of 40 contacts under
// the station's header, each page numbered and ended by a form feed.
#pragma once

#include <cstdint>

#include "domain/settings/station_texts.h"
#include "platform/platform.h"

struct ContactList;

// What the printout tells while it runs, so the layer above can show it at once.
class PrintWatcher {
 public:
  virtual ~PrintWatcher() = default;
  // The printer did not take a write: that text is lost, the printout goes on.
  virtual void write_failed() = 0;
  // A page has gone to the printer.
  virtual void page_done() = 0;
};

// The year (since 1900) of the first page's title: the first contact's, or
// this year's at the calendar time `now` when the list has none.
int first_page_year(const ContactList& list, int64_t now);
// Prints the list to an open printer and closes it; true when the printer
// took all of it and closed cleanly.
bool print_log(PrinterStream& printer, const ContactList& list, const StationTexts& station, int first_year,
               PrintWatcher& watcher);
