// The last-contacts panel (rows 10 to 17 of the main screen) and the
// contact counter (column 71 of row 5), cell by cell.
#include "screen/panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/text.h"
#include "domain/clock/clock.h"
#include "domain/contacts/contact_list.h"
#include "entry/entry_loop.h"
#include "screen/primitives.h"
#include "support/held_contacts.h"
#include "support/main_screen_session.h"
#include "support/screen_text.h"

namespace {

// The texts of the i-th contact logged (0 the oldest).
struct Logged {
  std::string call, cls, section, logger, op;
};

Logged logged(int i) {
  const std::string n = std::to_string(i);
  return {"K" + n + "XYZ", std::to_string(i % 9 + 1) + "A", i % 2 ? "CT" : "ENY", "LG" + n, "OP" + n};
}

// A session with `count` contacts, logged a minute and a second apart from
// 18:00:00 UTC on 27 June 2026 on.
struct Panel : MainScreenSession {
  explicit Panel(int count) {
    for (int i = 0; i < count; ++i) {
      const Logged l = logged(i);
      platform.set_local_time(2026, 6, 27, 14, 0, 0);
      platform.set_local_seconds(platform.local_seconds() + 61 * i);
      copy_text(state.form.fields[kCallField].text, l.call.c_str());
      copy_text(state.form.fields[kEntryClassField].text, l.cls.c_str());
      copy_text(state.form.fields[kEntrySectionField].text, l.section.c_str());
      copy_text(state.form.fields[kLoggerField].text, l.logger.c_str());
      copy_text(state.form.fields[kOperatorField].text, l.op.c_str());
      read_clock(state.clock, platform);
      build_contact(state);
    }
    // Leftovers that every redraw must cover: junk on the screen and in the
    // panel image.
    for (int row = 10; row <= 17; ++row) write_text(state.console, std::string(76, '#').c_str(), 1, 3, row);
    std::memset(state.screens.panel_image, '%', sizeof state.screens.panel_image);
  }
};

// The expected text and attribute letters of columns 3 to 78 of a panel row
// showing the i-th contact, by the row layout: date, time, bright call,
// class, section, band, mode, bright "L ", logger, bright "O ", operator.
struct Row {
  std::string text = std::string(76, ' ');
  std::string attrs = std::string(76, '.');
  void put(int column, const std::string& s, char attr = '.') {
    text.replace(static_cast<size_t>(column - 3), s.size(), s);
    attrs.replace(static_cast<size_t>(column - 3), s.size(), std::string(s.size(), attr));
  }
};

Row contact_row(int i) {
  const Logged l = logged(i);
  const int seconds = 61 * i;
  char time[32];
  std::snprintf(time, sizeof time, "18:%02d:%02d", seconds / 60, seconds % 60);
  Row r;
  r.put(3, "06-27-26");
  r.put(13, time);
  r.put(23, l.call, 'B');
  r.put(35, l.cls);
  r.put(41, l.section);
  r.put(47, "20");
  r.put(52, "CW");
  r.put(57, "L ", 'B');
  r.put(59, l.logger);
  r.put(68, "O ", 'B');
  r.put(70, l.op);
  return r;
}

// Which contact a row shows with `count` contacts and skipped = `skip`; -1 blank.
int shown_at(int row, int count, int skip) {
  const int index = count - 1 - std::max(skip, 0) - (17 - row);
  return index >= 0 && index < count ? index : -1;
}

TEST(LastContactsPanel, ShowsEightContactsEndingXBeforeTheNewest) {
  const int counts[] = {0, 3, 10, 20};
  const int16_t skips[] = {-3, -2, -1, 0, 1, 2, 4, 7, 8, 9, 12, 17, 19, 20, 25};
  for (int count : counts) {
    for (int16_t skip : skips) {
      Panel t(count);
      const std::string row9 = row_bytes(t.console(), 9), row18 = row_bytes(t.console(), 18);
      t.state.panel.skipped = skip;
      show_last_contacts(t.state, t.state.panel.skipped, t.state.list.newest);
      for (int row = 10; row <= 17; ++row) {
        const int index = shown_at(row, count, skip);
        const Row expected = index >= 0 ? contact_row(index) : Row();
        EXPECT_EQ(expected.text, row_bytes(t.console(), row, 3, 78))
            << count << " contacts, X " << skip << ", row " << row;
        EXPECT_EQ(expected.attrs, row_attributes(t.console(), row, 3, 78))
            << count << " contacts, X " << skip << ", row " << row;
        EXPECT_EQ("\xB3 ", row_bytes(t.console(), row, 1, 2));
        EXPECT_EQ("\xB3 ", row_bytes(t.console(), row, 79, 80));
      }
      EXPECT_EQ(row9, row_bytes(t.console(), 9));
      EXPECT_EQ(row18, row_bytes(t.console(), 18));
      EXPECT_EQ(skip, t.state.panel.skipped) << "X keeps its value";
    }
  }
}

// A contact found at place found_index lands on row 14 with three newer ones below
// it, or, near the end of the log, where the newest eight put it.
TEST(LastContactsPanel, PlacesAFoundContact) {
  struct Case {
    int count, found_index;
    int16_t skipped;
    int row;
  } cases[] = {
      {10, 2, 4, 14}, {10, 8, -2, 16}, {10, 9, -3, 17}, {10, 6, 0, 14},   {10, 0, 6, 14},
      {3, 0, -1, 15}, {3, 2, -3, 17},  {20, 0, 16, 14}, {20, 19, -3, 17},
  };
  for (const Case& c : cases) {
    Panel t(c.count);
    const Logged l = logged(c.found_index);
    ASSERT_NE(nullptr, find_call(t.state.list, l.call.c_str()));
    ASSERT_EQ(c.found_index, t.state.list.found_index);
    t.state.panel.skipped = static_cast<int16_t>(t.state.list.counted() - t.state.list.found_index - 4);
    EXPECT_EQ(c.skipped, t.state.panel.skipped);
    show_last_contacts(t.state, t.state.panel.skipped, t.state.list.newest);
    for (int row = 10; row <= 17; ++row) {
      const bool here = row_bytes(t.console(), row, 23, 23 + static_cast<int>(l.call.size())) == l.call + " ";
      EXPECT_EQ(row == c.row, here) << c.count << " contacts, Z " << c.found_index << ", row " << row;
    }
  }
}

TEST(LastContactsPanel, WholeScreenWithTenContactsPagedBack) {
  Panel t(10);
  t.state.panel.skipped = 4;
  show_counter(t.state);
  show_last_contacts(t.state, t.state.panel.skipped, t.state.list.newest);
  EXPECT_EQ("", compare_with_golden(t.console(), "panel_ten_x4"));
}

// The longest texts stay within columns 3 to 76; the year shows as its last
// two digits, whatever century it is, and the stored byte keeps all of it.
TEST(LastContactsPanel, LongestRowAndTwoDigitYears) {
  struct Case {
    int year;
    const char* date;
  } cases[] = {
      {1995, "06-05-95"},                      // the last year of two digits as stored
      {2000, "06-05-00"},                      // stored 100
      {2009, "06-05-09"},                      // a leading zero
      {2024, "06-05-24"}, {2028, "06-05-28"},  // stored 128: past a signed byte
      {2155, "06-05-55"},                      // stored 255, the last year a byte holds
  };
  for (const Case& c : cases) {
    MainScreenSession t;
    copy_text(t.state.form.fields[kBandField].text, "160");
    copy_text(t.state.form.fields[kModeField].text, "SSB");
    copy_text(t.state.form.fields[kCallField].text, "VE3ABC/VE7");
    copy_text(t.state.form.fields[kEntryClassField].text, "599A");
    copy_text(t.state.form.fields[kEntrySectionField].text, "1234");
    copy_text(t.state.form.fields[kLoggerField].text, "KB1LOGR");
    copy_text(t.state.form.fields[kOperatorField].text, "KB1OPER");
    t.platform.set_local_time(c.year, 6, 5, 14, 3, 7);
    read_clock(t.state.clock, t.platform);
    build_contact(t.state);
    show_last_contacts(t.state, 0, t.state.list.newest);
    Row expected;
    expected.put(3, c.date);
    expected.put(13, "18:03:07");
    expected.put(23, "VE3ABC/VE7", 'B');
    expected.put(35, "599A");
    expected.put(41, "1234");
    expected.put(47, "160");
    expected.put(52, "SSB");
    expected.put(57, "L ", 'B');
    expected.put(59, "KB1LOGR");
    expected.put(68, "O ", 'B');
    expected.put(70, "KB1OPER");
    EXPECT_EQ(expected.text, row_bytes(t.console(), 17, 3, 78)) << c.year;
    EXPECT_EQ(expected.attrs, row_attributes(t.console(), 17, 3, 78)) << c.year;
    EXPECT_EQ(c.date, std::string(t.state.clock.date_text)) << "the date texts served as scratch";
    EXPECT_EQ(c.year - 1900, t.state.list.newest->OUTYY) << "stored as years since 1900";
  }
}

TEST(LastContactsPanel, ClearBlanksTheEightRows) {
  Panel t(10);
  show_last_contacts(t.state, 0, t.state.list.newest);
  blank_panel(t.state);
  for (int row = 10; row <= 17; ++row) {
    EXPECT_EQ(std::string(76, ' '), row_bytes(t.console(), row, 3, 78)) << row;
    EXPECT_EQ(std::string(76, '.'), row_attributes(t.console(), row, 3, 78)) << row;
  }
  EXPECT_EQ("\xB3", row_bytes(t.console(), 17, 79, 79));
  EXPECT_EQ(10, t.state.list.counted()) << "the list stays";
}

// The count in bright from column 71 of row 5; a shorter count leaves no
// digit of a longer one behind.
TEST(ContactCounter, ShowsTheCountInFull) {
  struct Case {
    int16_t before, counted;
    const char* cells;  // columns 71 to 77
    const char* attrs;
  } cases[] = {
      {0, 0, "0      ", "B......"},      {0, 7, "7      ", "B......"},     {0, 1234, "1234   ", "BBBB..."},
      {0, 12345, "12345  ", "BBBBB.."},  {0, 32767, "32767  ", "BBBBB.."}, {10000, 9999, "9999   ", "BBBB..."},
      {1000, 999, "999    ", "BBB...."}, {10, 9, "9      ", "B......"},
  };
  for (const Case& c : cases) {
    MainScreenSession t;
    hold_contacts(t.state.list, c.before);
    show_counter(t.state);
    hold_contacts(t.state.list, c.counted);
    show_counter(t.state);
    EXPECT_EQ(c.cells, row_bytes(t.console(), 5, 71, 77)) << c.counted;
    EXPECT_EQ(c.attrs, row_attributes(t.console(), 5, 71, 77)) << c.counted;
    EXPECT_EQ(std::to_string(c.counted), std::string(t.state.panel.counter_text));
    EXPECT_EQ("Contacts: ", row_bytes(t.console(), 5, 61, 70));
    EXPECT_EQ("\xB3", row_bytes(t.console(), 5, 79, 79));
  }
}

}  // namespace
