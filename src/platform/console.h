// The 80 x 25 text screen: a cell array written directly, and a text window
// with a cursor and a current attribute, with 1-based coordinates.
#pragma once

#include <array>
#include <cstdint>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

enum class CursorShape { kUnderline, kBlock };

// The attributes of a cell that the program writes with, named by how a
// monochrome screen shows them (the terminal shows them so: bright is bold,
// the colour attributes red, brown and yellow look normal, normal and bright).
constexpr uint8_t kNormal = 7;
constexpr uint8_t kBright = 15;           // kNormal with the intensity bit
constexpr uint8_t kReverse = 112;         // dark on light: messages, marked contacts
constexpr uint8_t kBlinking = 135;        // kNormal with the blink bit
constexpr uint8_t kBlinkingBright = 143;  // kBright with the blink bit
constexpr uint8_t kYellow = 14;           // the serial number of a new call: bright
constexpr uint8_t kRed = 4;               // the signal report given for a blank Class
constexpr uint8_t kBrown = 6;             // its label, RSTrx:
constexpr uint8_t kBlinkBit = 0x80;       // added to an attribute: the cell blinks
constexpr uint8_t kIntensityBit = 0x08;   // added to an attribute: the cell is bright
// The blank cell: a blank in kNormal, as the screen starts and a cleared
// window is.
constexpr uint8_t kBlank = ' ';

class Console {
 public:
  Console();

  // The cell array: character byte then attribute byte per cell, row by row.
  uint8_t* cells() { return cells_.data(); }
  const uint8_t* cells() const { return cells_.data(); }
  uint8_t char_at(int column, int row) const;
  uint8_t attr_at(int column, int row) const;

  // Text window, absolute screen coordinates, inclusive. Puts the cursor on
  // the window's first cell.
  void window(int left, int top, int right, int bottom);
  // Cursor to (x, y) inside the window; ignored outside it.
  void gotoxy(int x, int y);
  int wherex() const { return cursor_column_ - left_ + 1; }
  int wherey() const { return cursor_row_ - top_ + 1; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  // Writes one character with the current attribute and moves the cursor on,
  // wrapping to the window's next row and scrolling at its bottom.
  void putch(uint8_t ch);
  void cputs(const char* text);
  void clrscr();  // blanks the window in the current attribute, cursor home
  void clreol();  // blanks from the cursor to the window's right edge
  void textattr(uint8_t attr) { text_attr_ = attr; }
  void highvideo() { text_attr_ |= kIntensityBit; }
  void normvideo() { text_attr_ = kNormal; }
  uint8_t text_attr() const { return text_attr_; }

  // Rectangles of cells, absolute coordinates, inclusive; the buffer holds
  // the cells row by row.
  void gettext(int left, int top, int right, int bottom, uint8_t* buffer) const;
  void puttext(int left, int top, int right, int bottom, const uint8_t* buffer);
  void movetext(int left, int top, int right, int bottom, int dest_left, int dest_top);

  void set_cursor(bool visible, CursorShape shape);
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }

  // The row of the screen now drawn that shows nothing, whatever the program
  // does while that screen is up: a terminal one row too short for the
  // screen leaves it out. 0 while the screen has no such row.
  void set_spare_row(int row) { spare_row_ = row >= 1 && row <= kScreenRows ? row : 0; }
  int spare_row() const { return spare_row_; }
  // Whether nothing on the row can be seen: only blanks, none of them in
  // reverse video or underlined.
  bool row_is_blank(int row) const;

  // The bell: counted here, sounded by the platform when it presents.
  void beep() { ++bells_; }
  int bells() const { return bells_; }
  int take_bells();

 private:
  void scroll_window_up();
  uint8_t* cell(int column, int row) { return &cells_[((row - 1) * kScreenColumns + column - 1) * 2]; }
  const uint8_t* cell(int column, int row) const { return &cells_[((row - 1) * kScreenColumns + column - 1) * 2]; }

  std::array<uint8_t, kScreenBytes> cells_;
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int cursor_column_ = 1, cursor_row_ = 1;
  uint8_t text_attr_ = kNormal;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::kUnderline;
  int spare_row_ = 0;
  int bells_ = 0;
  int bells_taken_ = 0;
};
