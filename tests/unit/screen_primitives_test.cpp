// The string writers, the read-back of cells, the cursor and the bell.
#include <gtest/gtest.h>

#include <cstring>

#include "screen/primitives.h"
#include "support/screen_text.h"
#include "support/session.h"

TEST(ScreenPrimitives, EmptyTextChangesNothing) {
  Session t;
  State& s = t.state;
  const std::string before = screen_dump(t.console());
  uint8_t sbuf[kScreenImageBytes], lbuf[kPanelImageBytes];
  std::memcpy(sbuf, s.screens.screen_image, sizeof sbuf);
  std::memcpy(lbuf, s.screens.panel_image, sizeof lbuf);
  write_text(s.console, "", 15, 1, 1);
  write_screen_image_text(s.screens, "", 15, 1, 1);
  write_panel_image_text(s.screens, "", 15, 3, 10);
  EXPECT_EQ(before, screen_dump(t.console()));
  EXPECT_EQ(0, std::memcmp(sbuf, s.screens.screen_image, sizeof sbuf));
  EXPECT_EQ(0, std::memcmp(lbuf, s.screens.panel_image, sizeof lbuf));
}

TEST(ScreenPrimitives, ImagesStartAsBlanksWithAttribute20h) {
  Session t;
  for (uint8_t b : t.state.screens.screen_image) ASSERT_EQ(0x20, b);
  for (uint8_t b : t.state.screens.panel_image) ASSERT_EQ(0x20, b);
}

TEST(ScreenPrimitives, TextRunsOnIntoTheNextRow) {
  Session t;
  write_text(t.state.console, "ABCDE", 15, 78, 3);
  EXPECT_EQ("ABC", row_text(t.console(), 3, 78, 80));
  EXPECT_EQ("BBB", row_attributes(t.console(), 3, 78, 80));
  EXPECT_EQ("DE", row_text(t.console(), 4, 1, 2));
  EXPECT_EQ("BB", row_attributes(t.console(), 4, 1, 2));
  EXPECT_EQ(".", row_attributes(t.console(), 4, 3, 3));

  write_screen_image_text(t.state.screens, "ABCDE", 112, 78, 3);
  const uint8_t* row4 = t.state.screens.screen_image + 3 * 160;
  EXPECT_EQ('D', row4[0]);
  EXPECT_EQ(112, row4[1]);
  EXPECT_EQ('E', row4[2]);
  EXPECT_EQ(0x20, row4[4]);
}

TEST(ScreenPrimitives, PanelImageCorners) {
  Session t;
  write_panel_image_text(t.state.screens, "F", 15, 3, 10);
  write_panel_image_text(t.state.screens, "L", 112, 78, 18);
  EXPECT_EQ('F', t.state.screens.panel_image[0]);
  EXPECT_EQ(15, t.state.screens.panel_image[1]);
  EXPECT_EQ('L', t.state.screens.panel_image[kPanelImageBytes - 2]);
  EXPECT_EQ(112, t.state.screens.panel_image[kPanelImageBytes - 1]);
  // A row of the image is 76 cells: column 3 of row 11 follows column 78 of row 10.
  write_panel_image_text(t.state.screens, "XY", 7, 78, 10);
  EXPECT_EQ('Y', t.state.screens.panel_image[76 * 2]);
}

TEST(ScreenPrimitives, WriteUsesTheLowByteOfTheAttribute) {
  Session t;
  write_text(t.state.console, "A", 0x170, 1, 1);
  EXPECT_EQ(0x70, t.console().attr_at(1, 1));
}

TEST(ScreenPrimitives, ReadBackStopsAtTheFirstBlank) {
  struct Case {
    const char* cells;  // characters; attributes are filled in
    const char* expected;
  } cases[] = {
      {"AB CD ", "AB"},
      {" ABC ", ""},
      {"W1AW/3 ", "W1AW/3"},
  };
  for (const Case& c : cases) {
    uint8_t cells[64];
    size_t n = std::strlen(c.cells);
    for (size_t i = 0; i < n; ++i) {
      cells[i * 2] = static_cast<uint8_t>(c.cells[i]);
      cells[i * 2 + 1] = 7;
    }
    char out[32];
    cells_to_text(out, cells);
    EXPECT_STREQ(c.expected, out) << c.cells;
  }
}

TEST(ScreenPrimitives, ReadBackDoesNotStopAtNul) {
  const uint8_t cells[] = {'A', 7, 0, 7, 'B', 7, ' ', 7};
  char out[8];
  cells_to_text(out, cells);
  EXPECT_EQ('A', out[0]);
  EXPECT_EQ('\0', out[1]);
  EXPECT_EQ('B', out[2]);
  EXPECT_EQ('\0', out[3]);
}

TEST(ScreenPrimitives, CursorShapeFollowsInsertMode) {
  Session t;
  State& s = t.state;
  ASSERT_EQ(1, s.switches.overwrite);
  show_cursor(s.console, s.switches);
  EXPECT_TRUE(t.console().cursor_visible());
  EXPECT_EQ(CursorShape::kBlock, t.console().cursor_shape());
  s.switches.overwrite = 0;
  show_cursor(s.console, s.switches);
  EXPECT_EQ(CursorShape::kUnderline, t.console().cursor_shape());
  hide_cursor(s.console);
  EXPECT_FALSE(t.console().cursor_visible());
}

TEST(ScreenPrimitives, BeepIsCounted) {
  Session t;
  ring_bell(t.state.console);
  ring_bell(t.state.console);
  EXPECT_EQ(2, t.console().bells());
  EXPECT_EQ(2, t.console().take_bells());
  EXPECT_EQ(0, t.console().take_bells());
}
