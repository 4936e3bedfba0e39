#include "domain/reports/printed_log.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "base/text.h"
#include "domain/contacts/contact_list.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kBodyLines = 48;  // 8 groups of 5 contacts, each with its blank line

// One printout: the open printer and the counters of the pages.
struct Printout {
  PrinterStream& printer;
  PrintWatcher& watcher;
  const StationTexts& station;
  int16_t next_number = 1;       // number printed in front of the next contact
  int16_t since_blank_line = 0;  // contacts since the last blank separator line
  int16_t page_lines = 0;        // body lines of the current page
  int16_t page_number = 1;       // current page number
};

// One write to the printer through a text-mode stream: every line feed goes
// out as CR LF. A failed write loses its text and nothing more.
void put(Printout& p, const char* text) {
  std::string out;
  for (; *text; ++text) {
    if (*text == '\n') out += '\r';
    out += *text;
  }
  if (!p.printer.write(out.data(), out.size())) p.watcher.write_failed();
}

template <typename... Args>
void put_format(Printout& p, const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  put(p, text);
}

// A member's text as a C string, never read past the member.
template <size_t Size>
std::string text_of(const char (&member)[Size]) {
  return member_text(member, Size);
}

// The page header; the title shows the year in full.
void print_header(Printout& p, int years_since_1900) {
  const StationTexts& s = p.station;
  put_format(p, "\n                                     FIELD DAY %d", calendar_year(years_since_1900));
  put_format(p, "\n\n\n      Station: %s", s.call);
  put_format(p, "\n      Class:   %s", s.station_class);
  put_format(p, "\n      Section: %s", s.section);
  put_format(p, "\n      Band:    %s", s.band);
  put_format(p, "\n      Mode:    %s", s.mode);
  put(p, "\n\n      No     Date       GMT        Call         Cls    Sect   Logger    Operator\n");
  put(p, "      ----   --------   --------   ----------   ----   ----   -------   --------\n\n");
}

void print_contact(Printout& p, const LoggedContact& c) {
  put_format(p, "      %4d", p.next_number);
  put_format(p, "   %.2d-%.2d-%.2d", c.OUTMM, c.OUTDD, two_digit_year(c.OUTYY));
  put_format(p, "   %.2d:%.2d:%.2d", c.OUTHR, c.OUTMN, c.OUTSE);
  put_format(p, "   %-13s%-7s%-7s", text_of(c.CALL).c_str(), text_of(c.CLASS).c_str(), text_of(c.SECTION).c_str());
  put_format(p, "%-10s%-10s\n", text_of(c.LOGGER).c_str(), text_of(c.OPERATOR).c_str());
}

// The page number at the foot, then the form feed that ends the page.
void print_footer(Printout& p) {
  put_format(p, "\n\n                                    Page  %3d", p.page_number);
  put(p, "\f");
  p.watcher.page_done();
}

}  // namespace

int first_page_year(const ContactList& list, int64_t now) {
  if (list.oldest != nullptr) return list.oldest->OUTYY;
  struct tm t = {};
  utc_breakdown(now, t);
  return static_cast<uint8_t>(t.tm_year);
}

// No handler outlives the printout: a failed write is reported and the
// printout goes on, and nothing else in the program is affected by it.
bool print_log(PrinterStream& printer, const ContactList& list, const StationTexts& station, int first_year,
               PrintWatcher& watcher) {
  Printout p{printer, watcher, station};
  print_header(p, first_year);
  for (const LoggedContact* c = list.oldest; c != nullptr; c = c->newer) {
    print_contact(p, *c);
    if (++p.since_blank_line == 5) {
      put(p, "\n");
      p.since_blank_line = 0;
      ++p.page_lines;
    }
    ++p.page_lines;
    ++p.next_number;
    if (p.page_lines == kBodyLines) {
      print_footer(p);
      print_header(p, c->OUTYY);
      p.page_lines = 0;
      ++p.page_number;
    }
  }
  print_footer(p);
  return p.printer.close();
}
