// The text window of the screen: cursor, writing, clearing, rectangles.
#include "platform/console.h"

#include <gtest/gtest.h>

#include "support/screen_text.h"

TEST(Console, WindowCoordinatesAreRelative) {
  Console con;
  // The window is a single row of eleven columns, so window column 12 is the first one outside it.
  con.window(16, 22, 26, 22);
  EXPECT_EQ(16, con.cursor_column());
  // Window column 3 is screen column 16 + 3 - 1 = 18.
  con.gotoxy(3, 1);
  EXPECT_EQ(18, con.cursor_column());
  EXPECT_EQ(3, con.wherex());
  con.gotoxy(12, 1);  // outside the window: ignored
  EXPECT_EQ(3, con.wherex());
}

TEST(Console, PutchWritesWithTheAttributeAndMovesOn) {
  Console con;
  con.window(16, 22, 26, 22);
  con.highvideo();
  con.cputs("AB");
  EXPECT_EQ("AB", row_text(con, 22, 16, 17));
  // These are attribute letters, one for each cell, so both B's stand for highvideo and not for
  // the text.
  EXPECT_EQ("BB", row_attributes(con, 22, 16, 17));
  EXPECT_EQ(3, con.wherex());
  con.normvideo();
  EXPECT_EQ(7, con.text_attr());
}

TEST(Console, ClearWindowAndEndOfRow) {
  Console con;
  con.window(1, 1, 80, 25);
  con.cputs("XXXXXXXXXX");
  // Clearing is bounded by this four-column window, so columns 1-2 and 7-10 keep their X's.
  con.window(3, 1, 6, 1);
  con.clrscr();
  EXPECT_EQ("XX    XXXX", row_text(con, 1, 1, 10));
  con.window(1, 1, 80, 25);
  con.gotoxy(9, 1);
  con.clreol();
  EXPECT_EQ("XX    XX  ", row_text(con, 1, 1, 10));
}

TEST(Console, RectangleSaveRestoreMove) {
  Console con;
  con.cputs("ABCDEF");
  // Three columns by two rows at two bytes a cell make 12.
  uint8_t saved[12];
  con.gettext(1, 1, 3, 2, saved);
  con.window(1, 1, 80, 25);
  con.clrscr();
  con.puttext(5, 5, 7, 6, saved);
  EXPECT_EQ("ABC", row_text(con, 5, 5, 7));
  con.movetext(5, 5, 7, 5, 1, 10);
  EXPECT_EQ("ABC", row_text(con, 10, 1, 3));
}
