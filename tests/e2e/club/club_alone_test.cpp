// With no hub named the program is one position alone, as it always was: no
// link row, no club files, the log's own journal, the same steps of the form.
#include <gtest/gtest.h>

#include <string>

#include "e2e/club/club_position.h"
#include "support/log_calls.h"

namespace {

TEST(ClubAlone, WithNoHubNamedNothingOfTheClubIsShownOrWritten) {
  Club club;
  ClubPosition& alone = club.add({"", "", ""});
  ASSERT_TRUE(alone.start());
  EXPECT_EQ(std::string(38, ' '), alone.link_row());
  ASSERT_TRUE(alone.log({"W1AW", "1B", "GA"}) && alone.log({"K4AA"}));
  EXPECT_EQ(1, alone.is_dupe("W1AW"));
  EXPECT_EQ(0, alone.is_dupe("N5XX"));
  ASSERT_TRUE(alone.edit("K4AA", {"K4AA", "5A", "NFL"}));
  ASSERT_TRUE(alone.remove("W1AW"));
  EXPECT_EQ(1, alone.counter());
  EXPECT_TRUE(alone.folder().exists("fd20CW.buf")) << testing::PrintToString(alone.file_names());
  ASSERT_TRUE(alone.change_band("40"));
  ASSERT_TRUE(alone.log({"AB1C"}));
  EXPECT_EQ(std::string(38, ' '), alone.link_row());
  ASSERT_TRUE(alone.quit());
  const auto logs = alone.log_files();
  EXPECT_EQ("K4AA", log_file_calls(logs.at("fd20CW.log")));
  EXPECT_EQ("AB1C", log_file_calls(logs.at("fd40CW.log")));
  EXPECT_FALSE(alone.folder().exists("vorak.sync")) << testing::PrintToString(alone.file_names());
  EXPECT_FALSE(alone.folder().exists("vorak.sync.buf"));
}

}  // namespace
