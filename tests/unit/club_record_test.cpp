// The club log's view of the program's own files: its lists, its check and
// its 47-byte log written exactly as the program writes it.
#include "domain/club/club_record.h"

#include <gtest/gtest.h>

#include "domain/club/club_bytes.h"
#include "domain/club/club_dupes.h"
#include "domain/club/club_tables.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_file.h"
#include "support/session.h"
#include "unit/club_fixture.h"

namespace {

TEST(ClubRecord, BandsAndModesByTheirNames) {
  for (int b = 0; b < kBandCount; ++b) EXPECT_EQ(b, club_band_index(kBandNames[b]));
  for (int m = 0; m < kModeCount; ++m) EXPECT_EQ(m, club_mode_index(kModeNames[m]));
  EXPECT_EQ(-1, club_band_index("6"));
  EXPECT_EQ(-1, club_mode_index("cw"));
}

// The check of zip and of the journal, eight bytes a step and the rest one by one.
TEST(ClubRecord, TheCheckIsTheJournals) {
  const std::vector<uint8_t> bytes = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(0xCBF43926u, club_crc32(bytes));
  std::vector<uint8_t> longer;
  for (size_t size = 0; size < 100; ++size) {
    uint32_t crc = 0xFFFFFFFFu;  // bit by bit, as the polynomial says
    for (uint8_t byte : longer) {
      crc ^= byte;
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    EXPECT_EQ(crc ^ 0xFFFFFFFFu, club_crc32(longer)) << size;
    longer.push_back(static_cast<uint8_t>(size * 37 + 11));
  }
}

// The log file of the club log is the one the program saves of the same list.
TEST(ClubRecord, LogFileIsTheProgramsOwnBytes) {
  for (int count : {0, 1, 2, 5}) {
    Session t;
    std::vector<ClubRecord> records;
    for (int i = 0; i < count; ++i) {
      records.push_back(club_record("K" + std::to_string(i) + "AA", "1D", "EMA", i));
      LoggedContact* c = obtain_contact(t.state.list);
      decode_contact(records.back().data(), *c);
      append_at_tail(t.state.list, c);
    }
    EXPECT_EQ(encode_log(t.state.list), log_file_bytes(records)) << count;
  }
}

// What the program writes of a contact typed at the form is a record the club takes.
TEST(ClubRecord, ContactsTheProgramWritesAreTaken) {
  const char* calls[] = {"W1AW", "W1AW/3", "VE3ABC/QRP", "K"};
  for (const char* call : calls) EXPECT_TRUE(record_fault(club_record(call, "599", "123")).ok()) << call;
  EXPECT_TRUE(record_fault(club_record("N0CALL", "", "")).ok());  // an edit may blank class and section
  EXPECT_FALSE(record_fault(ClubRecord{}).ok());                  // no call
}

TEST(ClubDupes, TheLaterOfOneCallIsTheDupe) {
  struct Case {
    std::vector<std::string> calls;
    std::vector<bool> dupes;
    size_t unique;
  } cases[] = {
      {{}, {}, 0},
      {{"W1AW"}, {false}, 1},
      {{"W1AW", "K1ABC", "W1AW"}, {false, false, true}, 2},
      {{"W1AW", "W1AW/3", "W1AW", "W1AW"}, {false, false, true, true}, 2},  // a portable call is another call
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.dupes, dupe_flags(c.calls));
    std::vector<ClubRecord> records;
    for (const std::string& call : c.calls) records.push_back(club_record(call));
    EXPECT_EQ(c.dupes, dupe_flags(records));
    EXPECT_EQ(c.unique, unique_calls({records}));
  }
}

TEST(ClubDupes, LogsCountedTogetherCountACallOnce) {
  const std::vector<ClubRecord> ssb = {club_record("W1AW"), club_record("K1ABC")};
  const std::vector<ClubRecord> fm = {club_record("W1AW"), club_record("N2XYZ")};
  EXPECT_EQ(2u, unique_calls({ssb}));
  EXPECT_EQ(3u, unique_calls({ssb, fm}));
  EXPECT_EQ(4u, unique_calls({ssb}) + unique_calls({fm}));
}

}  // namespace
