// The clock: the zone rule between the local wall clock and UTC, the clock
// pass on the main screen, the key wait, and the system clock of a platform
// whose own clock runs on UTC.
#include "domain/clock/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/zone_rule.h"
#include "platform/keys.h"
#include "platform/system_clock.h"
#include "screen/clock_boxes.h"
#include "screen/key_wait.h"
#include "support/main_screen_session.h"
#include "support/screen_text.h"

namespace {

constexpr ZoneRule kEastern{18000, 1};
constexpr ZoneRule kPacific{28800, 1};

struct DateTime {
  int year, month, day, hour, minute, second;
};

int64_t seconds_at(const DateTime& t) { return seconds_of(t.year, t.month, t.day, t.hour, t.minute, t.second); }

std::string text_of(int64_t seconds) {
  struct tm t;
  utc_breakdown(seconds, t);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

// Sets TZ for one test and puts it back afterwards.
class ScopedTz {
 public:
  explicit ScopedTz(const char* value) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", value, 1);
    tzset();
  }
  ~ScopedTz() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Local wall clock to UTC under the rule: the offset, and one hour less in
// daylight-saving time from 02:00 on the first Sunday of April (the last
// before 1987) to 02:00 on the last Sunday of October.
TEST(Calendar, LocalClockToUtc) {
  struct Case {
    ZoneRule rule;
    DateTime local;
    const char* utc;
    const char* note;
  } cases[] = {
      {kPacific, {2026, 7, 15, 10, 0, 0}, "2026-07-15 17:00:00", "Pacific in July"},
      {kPacific, {2026, 1, 15, 10, 0, 0}, "2026-01-15 18:00:00", "Pacific in January"},
      {kEastern, {1995, 10, 29, 1, 30, 0}, "1995-10-29 05:30:00", "last Sunday of October, 01:30 still daylight"},
      {kEastern, {1995, 10, 29, 2, 30, 0}, "1995-10-29 07:30:00", "last Sunday of October, 02:30 standard"},
      {kEastern, {1995, 10, 28, 23, 0, 0}, "1995-10-29 03:00:00", "the evening before, daylight"},
      {kEastern, {2021, 10, 31, 1, 59, 59}, "2021-10-31 05:59:59", "last Sunday is the 31st"},
      {kEastern, {2021, 10, 31, 2, 0, 0}, "2021-10-31 07:00:00", "last Sunday is the 31st"},
      {kEastern, {2023, 10, 1, 12, 0, 0}, "2023-10-01 16:00:00", "a Sunday that is not the last"},
      {kEastern, {2023, 10, 29, 12, 0, 0}, "2023-10-29 17:00:00", "the last Sunday, afternoon"},
      {kEastern, {1995, 4, 2, 1, 59, 59}, "1995-04-02 06:59:59", "first Sunday of April, before 02:00"},
      {kEastern, {1995, 4, 2, 2, 0, 0}, "1995-04-02 06:00:00", "first Sunday of April, from 02:00"},
      {kEastern, {1995, 4, 1, 23, 0, 0}, "1995-04-02 04:00:00", "the evening before, standard"},
      {kEastern, {1987, 4, 5, 3, 0, 0}, "1987-04-05 07:00:00", "1987: first Sunday of April"},
      {kEastern, {1986, 4, 6, 12, 0, 0}, "1986-04-06 17:00:00", "1986: first Sunday of April is standard"},
      {kEastern, {1986, 4, 27, 1, 59, 59}, "1986-04-27 06:59:59", "1986: last Sunday of April, before 02:00"},
      {kEastern, {1986, 4, 27, 2, 0, 0}, "1986-04-27 06:00:00", "1986: last Sunday of April, from 02:00"},
      {kEastern, {1986, 10, 26, 1, 30, 0}, "1986-10-26 05:30:00", "1986: last Sunday of October"},
      {kEastern, {1975, 4, 20, 12, 0, 0}, "1975-04-20 17:00:00", "1975: the Sunday before the last one"},
      {kEastern, {1975, 4, 27, 12, 0, 0}, "1975-04-27 16:00:00", "1975: the last Sunday of April"},
      {{18000, 0}, {2026, 7, 15, 12, 0, 0}, "2026-07-15 17:00:00", "no daylight saving"},
      {{36000, 1}, {2026, 12, 31, 20, 0, 0}, "2027-01-01 06:00:00", "into the next year"},
  };
  // The machine's own zone plays no part.
  for (const char* zone : {"UTC0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
    ScopedTz tz(zone);
    for (const Case& c : cases)
      EXPECT_EQ(c.utc, text_of(local_to_calendar(seconds_at(c.local), c.rule))) << c.note << ", TZ " << zone;
  }
}

// The wall clock derived from UTC agrees, every quarter of an hour of a whole
// year, with the C library's local time under a POSIX zone of the same rule,
// the hours around both changes included; and it converts back to the same
// moment, but for the hour after the autumn change, which no wall clock
// reading converts to.
TEST(Calendar, UtcToLocalClockAgreesWithTheSameRuleInTheCLibrary) {
  struct Case {
    ZoneRule rule;
    const char* posix_zone;
    int year;
  } cases[] = {
      {kEastern, "EST5EDT,M4.1.0,M10.5.0", 1995},
      {kEastern, "EST5EDT,M4.1.0,M10.5.0", 2026},
      {kPacific, "PST8PDT,M4.1.0,M10.5.0", 2026},
      {kEastern, "EST5EDT,M4.5.0,M10.5.0", 1986},
      {{21600, 0}, "CST6", 2026},
  };
  for (const Case& c : cases) {
    ScopedTz tz(c.posix_zone);
    int not_reached = 0;
    for (int64_t u = seconds_of(c.year, 1, 1, 12, 0, 0); u < seconds_of(c.year, 12, 31, 0, 0, 0); u += 900) {
      time_t t = static_cast<time_t>(u);
      struct tm expected;
      localtime_r(&t, &expected);
      const int64_t local = calendar_to_local(u, c.rule);
      const int64_t expected_local = static_cast<int64_t>(timegm(&expected));
      if (expected_local != local)
        FAIL() << c.posix_zone << " at " << text_of(u) << " UTC: " << text_of(expected_local) << " expected, "
               << text_of(local) << " given";
      const int64_t of_day = (expected.tm_hour * 3600 + expected.tm_min * 60 + expected.tm_sec);
      ASSERT_EQ(of_day * 1573040 / 86400, zone_ticks_of_day(u, c.rule));
      if (local_to_calendar(local, c.rule) != u) {
        ++not_reached;
        ASSERT_EQ(0, expected.tm_wday) << text_of(u);
        ASSERT_EQ(9, expected.tm_mon) << text_of(u);
        ASSERT_EQ(1, expected.tm_hour) << text_of(u);
      }
    }
    EXPECT_EQ(c.rule.daylight ? 4 : 0, not_reached) << c.posix_zone << " " << c.year;
  }
}

TEST(Calendar, TicksOfTheLocalDay) {
  struct Case {
    int hour, minute, second;
    int32_t ticks;
  } cases[] = {
      {0, 0, 0, 0},       {0, 0, 1, 18},      {0, 5, 0, 5461},       {12, 0, 0, 786520},
      {13, 0, 0, 852063}, {14, 0, 0, 917606}, {23, 59, 59, 1573021},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ticks, ticks_of_local_day(seconds_of(2026, 6, 27, c.hour, c.minute, c.second)))
        << c.hour << ":" << c.minute << ":" << c.second;
  EXPECT_EQ(786520, ticks_of_local_day(seconds_of(1969, 12, 31, 12, 0, 0))) << "before 1970";
}

// The "GMT" box: the day in normal video at column 57, the time in bright at
// column 61 of row 22, moving on while the program waits for a key.
TEST(ClockPass, SaturdayNightRollsOverToSunday) {
  MainScreenSession t;
  t.platform.set_local_time(2026, 6, 27, 19, 59, 59);  // Eastern daylight time: 23:59:59 UTC
  std::string before_text, before_attrs, after_text, after_attrs, dates_before;
  t.platform.then([] {})
      .then([&] {
        before_text = row_bytes(t.console(), 22, 55, 70);
        before_attrs = row_attributes(t.console(), 22, 55, 70);
        dates_before = t.state.clock.date_text;
      })
      .wait_seconds(1)
      .then([&] {
        after_text = row_bytes(t.console(), 22, 55, 70);
        after_attrs = row_attributes(t.console(), 22, 55, 70);
      })
      .key('x');
  EXPECT_EQ('x', fetch_key(t.state));
  EXPECT_EQ("\xB3 Sat 23:59:59 \xB3", before_text);
  EXPECT_EQ("\xB3 Sun 00:00:00 \xB3", after_text);
  EXPECT_EQ("......BBBBBBBB..", before_attrs);
  EXPECT_EQ(before_attrs, after_attrs);
  EXPECT_EQ("06-27-26", dates_before);
  EXPECT_EQ("06-28-26", std::string(t.state.clock.date_text));
  EXPECT_EQ(0, t.state.clock.utc->tm_wday);
  EXPECT_EQ(t.state.clock.last_reading, seconds_of(2026, 6, 28, 0, 0, 0));
}

TEST(ClockPass, PacificZoneInJulyAndJanuary) {
  struct Case {
    int month;
    const char* shown;
  } cases[] = {{7, "Wed 17:00:00"}, {1, "Thu 18:00:00"}};
  for (const Case& c : cases) {
    MainScreenSession t;
    t.state.clock.seconds_west = 28800;
    t.platform.set_local_time(2026, c.month, 15, 10, 0, 0);
    clock_pass(t.state);
    EXPECT_EQ(c.shown, row_bytes(t.console(), 22, 57, 68)) << "month " << c.month;
  }
}

TEST(ClockPass, RunsTheRateMeter) {
  MainScreenSession t;
  ASSERT_EQ("      ", row_bytes(t.console(), 22, 73, 78));
  clock_pass(t.state);
  EXPECT_EQ(" \xF9\xC4\xF9\xF9\xF9", row_bytes(t.console(), 22, 73, 78));
  EXPECT_EQ(t.platform.ticks_of_day(zone_rule(t.state.clock)), t.state.rate.last_pass_tick);
}

// fetch_key gives one byte a call: an extended key as 0 and then its scan code,
// Ctrl-C as the byte 3 like any other key.
TEST(KeyWait, GivesTheBytesOfEachKey) {
  struct Case {
    std::string keys;
    std::vector<int> bytes;
    const char* note;
  } cases[] = {
      {extended_key(scan::kUp), {0, 72}, "up arrow"},
      {"\x03", {3}, "Ctrl-C"},
      {alt_key('t'), {0, 20}, "Alt-T"},
      {"a", {'a'}, "lower case as typed"},
      {"\xE1", {0xE1}, "a byte above 127 is not negative"},
  };
  for (const Case& c : cases) {
    MainScreenSession t;
    t.platform.keys(c.keys);
    for (int expected : c.bytes) EXPECT_EQ(expected, fetch_key(t.state)) << c.note;
    EXPECT_EQ(kInputEnded, fetch_key(t.state)) << c.note;
    EXPECT_EQ(StopReason::kScriptEnded, t.platform.stop_reason());
  }
}

TEST(KeyWait, TheClockRunsWhileNoKeyIsWaiting) {
  MainScreenSession t;
  t.platform.set_local_time(2026, 6, 27, 14, 0, 0);
  t.platform.wait_seconds(3).key('q');
  EXPECT_EQ('q', fetch_key(t.state));
  EXPECT_EQ("18:00:03", row_bytes(t.console(), 22, 61, 68));
}

// A platform whose own clock runs on UTC reads it without the machine's zone
// setting, so the calendar time is the same whatever TZ says.
TEST(SystemClock, CalendarTimeIgnoresTz) {
  for (const char* zone : {"UTC0", "PST8PDT,M3.2.0,M11.1.0", "America/New_York", "Asia/Kolkata", "<+14>-14", "junk"}) {
    ScopedTz tz(zone);
    const int64_t before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const int64_t read = system_utc_seconds();
    const int64_t after =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, read) << zone;
    EXPECT_GE(after, read) << zone;
  }
}

}  // namespace
