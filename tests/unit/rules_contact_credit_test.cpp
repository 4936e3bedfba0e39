// Phone is one mode: a call counts once per band for phone, whichever of the
// SSB and FM logs holds it, once for CW and once for digital; the later
// contact of a pair is the dupe; the GOTA station's contacts are duped
// apart; the claimed score with dupes and bonus.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "domain/rules/contact_credit.h"

namespace {

// "CALL BAND MODE HHMM" a contact, on 27 June 2026 (a time from 2400 up is
// the next day); a fifth word "GOTA" makes it the GOTA station's.
std::vector<ScoredContact> contacts(const std::vector<std::string>& lines) {
  std::vector<ScoredContact> out;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    ScoredContact c;
    int hhmm = 0;
    std::string station;
    in >> c.call >> c.band >> c.mode >> hhmm >> station;
    c.gota = station == "GOTA";
    const int day = 27 + hhmm / 2400;
    c.when = utc_order(2026, 6, day, hhmm % 2400 / 100, hhmm % 100, 0);
    out.push_back(c);
  }
  return out;
}

// The dupes of a count, as "i<-j": contact i repeats contact j.
std::string dupes(const ContactCount& count) {
  std::string out;
  for (size_t i = 0; i < count.credit.size(); ++i)
    if (count.credit[i].dupe)
      out += (out.empty() ? "" : " ") + std::to_string(i) + "<-" + std::to_string(count.credit[i].dupe_of);
  return out;
}

TEST(RulesContactCredit, PhoneDupesAcrossSsbAndFmOnOneBandOnly) {
  const struct {
    std::vector<std::string> contacts;
    const char* dupes;
    int64_t points;
    const char* why;
  } kCases[] = {
      {{"K1AR 02 SSB 1800", "K1AR 02 FM 1805"}, "1<-0", 1, "2 m SSB, then 2 m FM: the FM contact is the dupe"},
      {{"K1AR 02 FM 1800", "K1AR 02 SSB 1805"}, "1<-0", 1, "FM first: the SSB contact is the dupe"},
      {{"K1AR 02 FM 1805", "K1AR 02 SSB 1800"}, "0<-1", 1, "given out of time order: the later is the dupe"},
      {{"K1AR 20 SSB 1800", "K1AR 40 FM 1805"}, "", 2, "another band"},
      {{"K1AR 20 SSB 1800", "K1AR 40 SSB 1805"}, "", 2, "SSB on another band"},
      {{"K1AR 20 SSB 1800", "K1AR 20 CW 1805", "K1AR 20 DIG 1810"}, "", 5, "three modes on one band: 1 + 2 + 2"},
      {{"K1AR 20 CW 1800", "K1AR 20 CW 1805"}, "1<-0", 2, "CW twice, as two positions apart can log it"},
      {{"K1AR 20 DIG 1800", "K1AR 20 DIG 1805"}, "1<-0", 2, "digital twice"},
      {{"K1AR 20 SSB 1800", "K1AR 20 SSB 1805"}, "1<-0", 1, "SSB twice"},
      {{"K1AR 20 SSB 1800", "K1AR 20 FM 1801", "K1AR 20 SSB 1802"}, "1<-0 2<-0", 1, "each later one repeats the first"},
      {{"K1AR 20 SSB 1800", "K1AR/3 20 FM 1805"}, "", 2, "another call"},
      {{"K1AR 20 SSB 1800", "W1AW 20 FM 1800", "W1AW 20 SSB 1800"},
       "2<-1",
       2,
       "the same minute: the one given first counts"},
      {{"K1AR 20 SSB 2359", "K1AR 20 FM 2400"}, "1<-0", 1, "across midnight UTC"},
      {{"K1AR 20 RTTY 1800", "K1AR 20 DIG 1801", "K1AR 20 RTTY 1802"},
       "2<-0",
       2,
       "a mode of no list: its own, 0 points"},
      {{}, "", 0, "no contact"},
      // The GOTA station works under a call of its own, duped apart.
      {{"K1AR 20 CW 1800", "K1AR 20 CW 1805 GOTA"}, "", 4, "main first, then GOTA: both earn"},
      {{"K1AR 20 CW 1800 GOTA", "K1AR 20 CW 1805"}, "", 4, "GOTA first, then main: both earn"},
      {{"K1AR 20 SSB 1800 GOTA", "K1AR 20 FM 1805 GOTA"}, "1<-0", 1, "GOTA's phone pair: its own dupe"},
      {{"K1AR 20 SSB 1800", "K1AR 20 FM 1805 GOTA", "K1AR 20 SSB 1810 GOTA"},
       "2<-1",
       2,
       "the GOTA dupe repeats the GOTA contact, never the main one"},
  };
  for (const auto& c : kCases) {
    const ContactCount count = count_contacts(contacts(c.contacts));
    EXPECT_EQ(c.dupes, dupes(count)) << c.why;
    EXPECT_EQ(c.points, count.points) << c.why;
    int64_t dupe_count = 0, points = 0;
    for (const ContactCredit& credit : count.credit) {
      dupe_count += credit.dupe ? 1 : 0;
      points += credit.points;
      if (credit.dupe) {
        EXPECT_EQ(0, credit.points) << c.why;
      }
    }
    EXPECT_EQ(dupe_count, count.dupes) << c.why;
    EXPECT_EQ(points, count.points) << c.why;
  }
}

TEST(RulesContactCredit, OnlyTheFirstGotaContactsUpToTheLimitEarn) {
  const struct {
    int gota;     // GOTA contacts of distinct calls, one a minute
    int earning;  // how many of them earn
  } kCases[] = {{kGotaMostCredited - 1, kGotaMostCredited - 1},
                {kGotaMostCredited, kGotaMostCredited},
                {kGotaMostCredited + 1, kGotaMostCredited},
                {kGotaMostCredited + 9, kGotaMostCredited}};
  for (const auto& c : kCases) {
    std::vector<ScoredContact> log;
    for (int i = 0; i < c.gota; ++i)
      log.push_back({"K" + std::to_string(i) + "A", "20", "CW", utc_order(2026, 6, 27, 18 + i / 60, i % 60, 0), true});
    log.push_back({"W1AW", "20", "CW", utc_order(2026, 6, 28, 20, 0, 0), false});  // the main station still earns
    const ContactCount count = count_contacts(log);
    EXPECT_EQ(0, count.dupes) << c.gota;
    EXPECT_EQ(2 * (c.earning + 1), count.points) << c.gota;
    EXPECT_EQ(c.gota > kGotaMostCredited ? 0 : 2, count.credit[c.gota - 1].points) << "the last GOTA contact";
  }
}

TEST(RulesContactCredit, SisterLogsAndPoints) {
  EXPECT_EQ(std::vector<std::string>{"FM"}, sister_modes("SSB"));
  EXPECT_EQ(std::vector<std::string>{"SSB"}, sister_modes("FM"));
  EXPECT_TRUE(sister_modes("CW").empty());
  EXPECT_TRUE(sister_modes("DIG").empty());
  EXPECT_TRUE(sister_modes("ssb").empty()) << "a mode of no list";
  EXPECT_TRUE(sister_modes("").empty());

  EXPECT_EQ(ModeGroup::kCw, mode_group("CW"));
  EXPECT_EQ(ModeGroup::kPhone, mode_group("SSB"));
  EXPECT_EQ(ModeGroup::kPhone, mode_group("FM"));
  EXPECT_EQ(ModeGroup::kDigital, mode_group("DIG"));
  EXPECT_EQ(ModeGroup::kOther, mode_group("AM"));
  EXPECT_EQ(2, mode_points("CW"));
  EXPECT_EQ(1, mode_points("SSB"));
  EXPECT_EQ(1, mode_points("FM"));
  EXPECT_EQ(2, mode_points("DIG"));
  EXPECT_EQ(0, mode_points("AM"));
}

TEST(RulesContactCredit, UtcOrderRunsAcrossDaysMonthsAndYears) {
  EXPECT_LT(utc_order(2026, 6, 27, 23, 59, 59), utc_order(2026, 6, 28, 0, 0, 0));
  EXPECT_LT(utc_order(2026, 6, 30, 23, 59, 59), utc_order(2026, 7, 1, 0, 0, 0));
  EXPECT_LT(utc_order(2026, 12, 31, 23, 59, 59), utc_order(2027, 1, 1, 0, 0, 0));
  EXPECT_LT(utc_order(2026, 6, 27, 18, 0, 0), utc_order(2026, 6, 27, 18, 0, 1));
  EXPECT_EQ(20260627180041, utc_order(2026, 6, 27, 18, 0, 41));
}

// The fault as a new user met it: a call on 2 m FM and again on 2 m SSB
// raised the QRP score by 5. Now the pair earns what one contact earns, and
// the bonus points come on top of the multiplied points.
TEST(RulesContactCredit, ClaimedScoreCountsAPhonePairOnceAndAddsTheBonus) {
  const std::vector<std::string> log = {
      "K1AR 20 CW 1800",  "N5XX 20 SSB 1805", "W9YT 02 SSB 1930", "W9YT 02 FM 1945", "AA4ZZ 40 CW 2310",
      "K1AR 20 SSB 2400", "K9ZZ 02 FM 2400",  "K9ZZ 02 SSB 2401", "K9ZZ 10 FM 2402", "W7ZZZ 20 DIG 2459",
  };
  const ContactCount count = count_contacts(contacts(log));
  EXPECT_EQ("3<-2 7<-6", dupes(count));
  // CW 2 + 2, DIG 2, phone 1 each for N5XX, W9YT, K1AR, K9ZZ on 2 m and K9ZZ on 10 m.
  EXPECT_EQ(11, count.points);
  EXPECT_EQ(11 * 5 + 350, field_day_score(count.points, 5, 350));
  EXPECT_EQ(11 * 2 + 350, field_day_score(count.points, 2, 350));
  EXPECT_EQ(11 * 2, field_day_score(count.points, 2, 0));

  std::vector<std::string> without_dupes = log;
  without_dupes.erase(without_dupes.begin() + 7);
  without_dupes.erase(without_dupes.begin() + 3);
  EXPECT_EQ(count.points, count_contacts(contacts(without_dupes)).points) << "the dupes add nothing";
}

}  // namespace
