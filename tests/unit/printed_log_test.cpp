// The printed log: pages, groups of five, headers and footers, and a printer
// that fails or is missing.
#include "domain/reports/printed_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "commands/printout.h"
#include "domain/contacts/contact_list.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "support/temp_folder.h"

namespace {

// Appends a contact to the list the way the log holds it.
LoggedContact* add_contact(State& s, const char* call, const char* cls, const char* sect, const char* logger,
                           const char* oper, int mm, int dd, int yy, int hr, int mn, int se) {
  LoggedContact* c = obtain_contact(s.list);
  *c = LoggedContact{};
  copy_text(c->CALL, call);
  copy_text(c->CLASS, cls);
  copy_text(c->SECTION, sect);
  copy_text(c->LOGGER, logger);
  copy_text(c->OPERATOR, oper);
  c->OUTMM = static_cast<int8_t>(mm);
  c->OUTDD = static_cast<int8_t>(dd);
  c->OUTYY = static_cast<uint8_t>(yy);
  c->OUTHR = static_cast<int8_t>(hr);
  c->OUTMN = static_cast<int8_t>(mn);
  c->OUTSE = static_cast<int8_t>(se);
  s.list.oldest = store_contact(s.list, c, s.list.oldest);
  return c;
}

// The fixture log of the golden pages: contact i of n. Contact 3 has a call
// of the full 10 characters, contact 7 no class; the years change at 20, 40
// and 80 so that each page header shows whose year it took, and they cross
// 2000 so that the dates show the year's last two digits.
void add_fixture_contacts(State& s, int n) {
  static const char* const kSections[] = {"NFL", "EMA", "SDG", "WWA", "ORG", "NTX"};
  for (int i = 1; i <= n; ++i) {
    std::string call = i == 3 ? "VE3ABC/QRP" : "K" + std::to_string(i) + "AB";
    std::string cls = i == 7 ? "" : std::to_string(i % 9 + 1) + "ABCDEF"[i % 6];
    const char* sect = i == 8 ? "STX" : kSections[i % 6];
    int minutes = 18 * 60 + i * 7;
    int yy = i <= 20 ? 99 : i <= 40 ? 100 : i <= 80 ? 126 : 127;
    add_contact(s, call.c_str(), cls.c_str(), sect, i % 2 ? "N0CAL" : "WA1ZZZZ", i % 3 ? "K4AA" : "W9ABCDE", 6,
                minutes >= 24 * 60 ? 28 : 27, yy, minutes / 60 % 24, minutes % 60, i * 13 % 60);
  }
}

// The printout as the golden files show it: CR LF as one line end, the form
// feed as "<FF>" and a line end. Fails the test on a line feed without its
// carriage return.
std::string readable(const std::string& printed) {
  std::string out;
  for (size_t i = 0; i < printed.size(); ++i) {
    char ch = printed[i];
    if (ch == '\r' && i + 1 < printed.size() && printed[i + 1] == '\n') continue;
    if (ch == '\n') {
      EXPECT_TRUE(i > 0 && printed[i - 1] == '\r') << "bare line feed at byte " << i;
    }
    if (ch == '\f')
      out += "<FF>\n";
    else
      out += ch;
  }
  return out;
}

std::string golden_text(const std::string& name, const std::string& actual) {
  const std::string path = std::string(GOLDEN_DIR) + "/" + name + ".txt";
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") std::ofstream(path, std::ios::binary) << actual;
  return read_file_text(path);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

class PrintedLogPages : public ::testing::TestWithParam<int> {};

TEST_P(PrintedLogPages, MatchGolden) {
  Session t;
  add_fixture_contacts(t.state, GetParam());
  EXPECT_EQ(PrintResult::kPrinted, print_current_log(t.state));
  const std::string name = "printed_log_" + std::to_string(GetParam());
  const std::string actual = readable(t.platform.printed());
  EXPECT_EQ(golden_text(name, actual), actual) << name;
}

// 5: one group and page 1; 40: a second page with header and footer only;
// 41: contact 41 alone on page 2; 81: three pages.
INSTANTIATE_TEST_SUITE_P(Counts, PrintedLogPages, ::testing::Values(5, 40, 41, 81));

TEST(PrintedLog, ContactLinesKeepTheirColumns) {
  struct Case {
    const char *call, *cls, *sect, *logger, *oper;
    int yy;  // as stored: years since 1900
    const char* line;
  } cases[] = {
      // full widths: three spaces still stand before the class column
      {"VE3ABC/QRP", "1ABC", "ABCD", "WA1ZZZZ", "W9ABCDE", 95,
       "         1   06-05-95   09:03:07   VE3ABC/QRP   1ABC   ABCD   WA1ZZZZ   W9ABCDE   "},
      // empty texts are all padding
      {"K1A", "", "", "", "", 95, "         1   06-05-95   09:03:07   K1A                                            "},
      // from 2000 on the date keeps its eight columns: the year's last two digits
      {"VE3ABC/QRP", "1ABC", "ABCD", "WA1ZZZZ", "W9ABCDE", 100,
       "         1   06-05-00   09:03:07   VE3ABC/QRP   1ABC   ABCD   WA1ZZZZ   W9ABCDE   "},
      {"K1A", "2A", "CT", "N0CAL", "K4AA", 126,
       "         1   06-05-26   09:03:07   K1A          2A     CT     N0CAL     K4AA      "},
      {"K1A", "2A", "CT", "N0CAL", "K4AA", 255,
       "         1   06-05-55   09:03:07   K1A          2A     CT     N0CAL     K4AA      "},
  };
  for (const Case& c : cases) {
    Session t;
    add_contact(t.state, c.call, c.cls, c.sect, c.logger, c.oper, 6, 5, c.yy, 9, 3, 7);
    print_current_log(t.state);
    std::vector<std::string> lines = lines_of(t.platform.printed());
    ASSERT_GT(lines.size(), 13u);
    EXPECT_EQ(c.line, lines[13]) << c.call << " " << c.yy;
    EXPECT_EQ(82u, lines[13].size()) << c.yy;
  }
}

// The title shows the year in full: the first contact's on page 1, the
// contact printed last before each later page.
TEST(PrintedLog, LaterHeadersTakeTheYearOfTheContactPrintedLast) {
  struct Case {
    int first, fortieth, rest;  // stored years of contact 1, contact 40, contacts 2 to 39
    const char *title1, *title2;
  } cases[] = {
      {95, 99, 95, "FIELD DAY 1995", "FIELD DAY 1999"},
      {126, 127, 126, "FIELD DAY 2026", "FIELD DAY 2027"},
      {99, 100, 99, "FIELD DAY 1999", "FIELD DAY 2000"},
  };
  for (const Case& c : cases) {
    Session t;
    for (int i = 1; i <= 41; ++i) {
      // contact 41, the first of page 2, has a year that no title may show
      const int year = i == 1 ? c.first : i == 40 ? c.fortieth : i == 41 ? 200 : c.rest;
      add_contact(t.state, ("W" + std::to_string(i) + "X").c_str(), "1A", "NFL", "N0CAL", "N0CAL", 6, 27, year, 18, 0,
                  0);
    }
    print_current_log(t.state);
    std::vector<std::string> lines = lines_of(t.platform.printed());
    std::vector<std::string> titles;
    for (const std::string& line : lines)
      if (line.find("FIELD DAY") != std::string::npos) titles.push_back(line);
    ASSERT_EQ(2u, titles.size());
    EXPECT_EQ(std::string(37, ' ') + c.title1, titles[0]);
    EXPECT_EQ(std::string(37, ' ') + c.title2, titles[1]);
  }
}

// An empty list has no year to take: the title shows the year of the UTC
// clock, which here has already turned while the local clock has not.
TEST(PrintedLog, EmptyListPrintsThisUtcYearAndPageOne) {
  Session t;
  t.platform.set_local_time(2026, 12, 31, 23, 30, 0);  // Eastern: 04:30 UTC on 1 January 2027
  EXPECT_EQ(PrintResult::kPrinted, print_current_log(t.state));
  const std::string expected =
      "\r\n                                     FIELD DAY 2027"
      "\r\n\r\n\r\n      Station: N0CAL\r\n      Class:   1E\r\n      Section: NFL\r\n      Band:    20"
      "\r\n      Mode:    CW"
      "\r\n\r\n      No     Date       GMT        Call         Cls    Sect   Logger    Operator\r\n"
      "      ----   --------   --------   ----------   ----   ----   -------   --------\r\n\r\n"
      "\r\n\r\n                                    Page    1\f";
  EXPECT_EQ(expected, t.platform.printed());
}

TEST(PrintedLog, ClearsTheCallFieldWindow) {
  Session t;
  const FormField& call = t.state.form.fields[kCallField];
  t.console().window(call.value_column, call.value_row, call.value_last_column, call.value_last_row);
  t.console().cputs("AB");
  add_fixture_contacts(t.state, 2);
  print_current_log(t.state);
  EXPECT_EQ(std::string(call.value_last_column - call.value_column + 1, ' '),
            row_text(t.console(), call.value_row, call.value_column, call.value_last_column));
  EXPECT_EQ(1, t.console().wherex());
}

TEST(PrintedLog, NoPrinterPrintsNothingAndTouchesNothing) {
  Session t;
  t.platform.set_printer(false);
  const FormField& call = t.state.form.fields[kCallField];
  t.console().window(call.value_column, call.value_row, call.value_last_column, call.value_last_row);
  t.console().cputs("AB");
  add_fixture_contacts(t.state, 3);
  const std::string before = screen_dump(t.console());
  EXPECT_EQ(PrintResult::kPrinterNotOpened, print_current_log(t.state));
  EXPECT_EQ("", t.platform.printed());
  EXPECT_EQ(before, screen_dump(t.console()));
}

void expect_not_ready_message(const Console& console) {
  EXPECT_EQ("PRINTER NOT READY!", row_text(console, 25, 51, 68));
  EXPECT_EQ(std::string(18, 'K'), row_attributes(console, 25, 51, 68));
  EXPECT_EQ(" ", row_text(console, 25, 69, 69));
  EXPECT_EQ(" ", row_text(console, 25, 50, 50));
}

TEST(PrintedLog, PrinterThatFailsShowsNotReadyAndRunsToTheEnd) {
  Session t;
  t.platform.set_printer(true, true);
  add_fixture_contacts(t.state, 45);
  LoggedContact* start = t.state.list.oldest;
  EXPECT_EQ(PrintResult::kPrintoutFailed, print_current_log(t.state));
  expect_not_ready_message(t.console());
  EXPECT_GT(t.platform.presents(), 0);
  EXPECT_EQ(start, t.state.list.oldest);
  EXPECT_EQ(45, t.state.list.counted());
}

// A printer whose writes fail for a while: records each write it takes.
class FlakyPrinter : public PrinterStream {
 public:
  FlakyPrinter(std::vector<std::string>& taken, std::set<int> failing) : taken_(taken), failing_(failing) {}
  bool write(const char* text, size_t length) override {
    if (failing_.count(count_++)) return false;
    taken_.emplace_back(text, length);
    return true;
  }
  bool close() override { return true; }

 private:
  std::vector<std::string>& taken_;
  std::set<int> failing_;
  int count_ = 0;
};

class FlakyPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  std::unique_ptr<PrinterStream> open_printer() override { return std::make_unique<FlakyPrinter>(taken, failing); }
  std::set<int> failing;
  std::vector<std::string> taken;
};

// The writes that fail lose their text; every other write is printed as if
// nothing had happened.
TEST(PrintedLog, PrinterBackAfterFailuresGoesOnWithTheNextWrite) {
  TempFolder folder;
  FlakyPlatform clean(folder.path());
  State clean_state(clean, kQrpEdition);
  add_fixture_contacts(clean_state, 12);
  EXPECT_EQ(PrintResult::kPrinted, print_current_log(clean_state));
  const std::vector<std::string> all = clean.taken;
  ASSERT_GT(all.size(), 20u);

  FlakyPlatform flaky(folder.path());
  flaky.failing = {9, 10, 11, 12};  // the first contact line's five writes, all but its first
  State s(flaky, kQrpEdition);
  add_fixture_contacts(s, 12);
  const int presents_before = flaky.presents();
  EXPECT_EQ(PrintResult::kPrinted, print_current_log(s));
  std::vector<std::string> expected;
  for (size_t i = 0; i < all.size(); ++i)
    if (!flaky.failing.count(static_cast<int>(i))) expected.push_back(all[i]);
  EXPECT_EQ(expected, flaky.taken);
  EXPECT_EQ("         1", flaky.taken[8]);  // next_number 1, then its line's rest is lost
  EXPECT_EQ("         2", flaky.taken[9]);  // the next contact follows at once
  expect_not_ready_message(flaky.console());
  EXPECT_GT(flaky.presents(), presents_before);
  EXPECT_EQ(std::string(18, ' '), row_text(clean.console(), 25, 51, 68));
}

}  // namespace
