// The banner and the main screen of both editions, whole and cell by cell.
#include <gtest/gtest.h>

#include "entry/startup.h"
#include "screen/primitives.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

struct EditionCase {
  const Edition* edition;
  const char* name;
};

class StartupScreens : public ::testing::TestWithParam<EditionCase> {};

TEST_P(StartupScreens, BannerWaitsForAnyKeyWithoutTheClock) {
  Session t(*GetParam().edition);
  bool seen = false;
  t.platform.wait_seconds(2).then([&] {
    seen = true;
    EXPECT_EQ("", compare_with_golden(t.console(), std::string("banner_") + GetParam().name));
    EXPECT_FALSE(t.console().cursor_visible());
  });
  t.platform.key('x');
  run_program(t.state);
  EXPECT_TRUE(seen);
}

TEST_P(StartupScreens, MainScreenAfterTheKey) {
  Session t(*GetParam().edition);
  bool seen = false;
  t.platform.extended(72);  // an extended key continues too, and its scan code is not typed
  t.platform.then([&] {
    seen = true;
    EXPECT_EQ("", compare_with_golden(t.console(), std::string("main_") + GetParam().name));
    EXPECT_TRUE(t.console().cursor_visible());
    EXPECT_EQ(16, t.console().cursor_column());
    EXPECT_EQ(22, t.console().cursor_row());
  });
  run_program(t.state);
  EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Editions, StartupScreens,
                         ::testing::Values(EditionCase{&kQrpEdition, "qrp"},
                                           EditionCase{&kStandardEdition, "standard"}),
                         [](const ::testing::TestParamInfo<EditionCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A few cells checked against the layout directly, apart from the golden files.
TEST(StartupScreens, TitlesEndAtColumn48) {
  struct Case {
    const Edition* edition;
    int first;
    const char* title;
  } cases[] = {{&kQrpEdition, 27, "FD Contest QRP Station"}, {&kStandardEdition, 31, "FD Contest Station"}};
  for (const Case& c : cases) {
    Session t(*c.edition);
    std::string row1;
    t.platform.key(13).then([&] { row1 = row_bytes(t.console(), 1); });
    run_program(t.state);
    EXPECT_EQ(c.title, row1.substr(static_cast<size_t>(c.first - 1), 48 - c.first + 1));
    EXPECT_EQ(' ', row1[static_cast<size_t>(c.first - 2)]);
    EXPECT_EQ(' ', row1[48]);
    EXPECT_EQ('\xC4', row1[1]);
    EXPECT_EQ('\xBF', row1[78]);
    EXPECT_EQ(' ', row1[79]);
  }
}

TEST(StartupScreens, BuiltInStationDataInBright) {
  Session t;
  std::string row3, row5, attrs3, attrs5, row22, row25, attrs25;
  t.platform.key(13).then([&] {
    row3 = row_bytes(t.console(), 3);
    row5 = row_bytes(t.console(), 5);
    attrs3 = row_attributes(t.console(), 3);
    attrs5 = row_attributes(t.console(), 5);
    row22 = row_bytes(t.console(), 22);
    row25 = row_bytes(t.console(), 25);
    attrs25 = row_attributes(t.console(), 25);
  });
  run_program(t.state);
  EXPECT_EQ("N0CAL", row3.substr(11, 5));
  EXPECT_EQ("BBBBB", attrs3.substr(11, 5));
  EXPECT_EQ("1E", row3.substr(41, 2));
  EXPECT_EQ("NFL", row3.substr(69, 3));
  EXPECT_EQ("20", row5.substr(8, 2));
  EXPECT_EQ("CW", row5.substr(19, 2));
  EXPECT_EQ("BB", attrs5.substr(19, 2));
  EXPECT_EQ("N0CAL", row5.substr(32, 5));
  EXPECT_EQ("N0CAL", row5.substr(51, 5));
  EXPECT_EQ("Search", row22.substr(2, 6));
  EXPECT_EQ(" ALT   (B)and (C)lass (L)ogr (M)ode (O)per (Q)uit (R)cl (S)ect (T)zone (U)til   ", row25);
  EXPECT_EQ(".BBB....B......B.......B......B......B......B......B.....B......B.......B.......", attrs25);
}

TEST(StartupScreens, QuitKeysEndTheProgramWithAPlainScreen) {
  const std::string quit_keys[] = {std::string("\0\x10", 2), "\x03", "\x18", "\x1a"};
  for (const std::string& keys : quit_keys) {
    Session t;
    t.platform.key(13).keys(keys);
    EXPECT_EQ(Flow::kQuit, run_program(t.state));
    const Console& con = t.console();
    EXPECT_EQ(std::string(80, ' '), row_text(con, 1));
    EXPECT_EQ(std::string(80, ' '), row_text(con, 25));
    EXPECT_EQ(std::string(80, '.'), row_attributes(con, 25));
    EXPECT_EQ(7, con.text_attr());
    EXPECT_EQ(0, t.state.switches.overwrite);
    EXPECT_TRUE(con.cursor_visible());
    EXPECT_EQ(CursorShape::kUnderline, con.cursor_shape());
    EXPECT_EQ(1, con.cursor_column());
    EXPECT_EQ(1, con.cursor_row());
  }
}

TEST(StartupScreens, EndOfInputStopsCleanly) {
  Session t;
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  Session u;
  u.platform.key(13);
  EXPECT_EQ(Flow::kStop, run_program(u.state));
}

}  // namespace
