// VORAK_CLOCK_SKEW sets the program's wall clock off the system's, as the
// fault schedule sets a position's: a contact is logged at the skewed time.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "domain/contacts/contact.h"
#include "domain/logs/log_file.h"
#include "e2e/club/club_position.h"

namespace {

int64_t logged_utc(const LoggedContact& c) {
  std::tm t{};
  t.tm_year = c.OUTYY;
  t.tm_mon = c.OUTMM - 1;
  t.tm_mday = c.OUTDD;
  t.tm_hour = c.OUTHR;
  t.tm_min = c.OUTMN;
  t.tm_sec = c.OUTSE;
  return static_cast<int64_t>(timegm(&t));
}

TEST(ClockSkew, AContactIsLoggedAtTheSkewedTime) {
  // A day and an hour back, and 5 minutes ahead: the date, the hour and the
  // minute all move.
  for (const long long skew : {-90000LL, 300LL}) {
    Club club;
    PositionSetup setup;
    setup.name = "ALONE";
    setup.env = {"VORAK_CLOCK_SKEW=" + std::to_string(skew)};
    ClubPosition& p = club.add(setup);
    ASSERT_TRUE(p.start());
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    ASSERT_TRUE(p.log({"K1SKW"}));
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    ASSERT_TRUE(p.quit());
    const auto logs = p.log_files();
    ASSERT_EQ(1u, logs.count("fd20CW.log"));
    ASSERT_EQ(static_cast<size_t>(kRecordSize), logs.at("fd20CW.log").size());
    LoggedContact contact;
    decode_contact(logs.at("fd20CW.log").data(), contact);
    EXPECT_GE(logged_utc(contact), before + skew - 1) << "skew " << skew;
    EXPECT_LE(logged_utc(contact), after + skew + 1) << "skew " << skew;
  }
}

}  // namespace
