// The 80 x 25 cell array shown in the terminal through ncurses (which must be
// running): code page 437 glyphs, attributes as on a monochrome adapter,
// the cursor, the bell, and a plain message while the terminal is too small.
// On a terminal of 24 rows the screen's spare row (Console::spare_row()) is
// left out and the rows below it move up one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console.h"

class TerminalScreen {
 public:
  // unicode: the terminal shows UTF-8, so every byte has its glyph;
  // otherwise the terminal's line-drawing set for frames and ASCII
  // look-alikes for the rest. The program's name opens the message.
  TerminalScreen(bool unicode, std::string program);

  // Sends what changed since the last show, puts the cursor where the
  // console has it, in its shape, and sounds the pending bells.
  void show(Console& console);
  // Takes over the terminal's new size; the next show draws everything.
  void resize();
  // Whether the terminal's size differs from the one taken over.
  bool size_changed() const;
  // Whether the terminal has room for the console's screen: 80 x 25, or
  // 80 x 24 when the screen has a spare row.
  bool fits(const Console& console) const;
  // Gives the cursor the terminal's own shape back, if it was changed.
  void reset_cursor_shape();

 private:
  void draw_row(const Console& console, int row);
  // The terminal's row (from 0) that shows a row of the screen.
  int terminal_row(int row) const;
  void place_cursor(const Console& console);
  void show_too_small(const Console& console);
  void set_cursor_mode(int mode);
  void send_shape();

  std::array<wchar_t, 256> glyphs_;     // the character that shows each byte
  std::array<bool, 256> line_drawing_;  // the character is one of the line-drawing set
  std::string program_;
  std::array<uint8_t, kScreenBytes> shown_;  // the cells as last sent
  bool all_stale_ = true;
  int left_out_ = 0;           // the screen row not shown, 0 while every row is
  std::string small_shown_;    // the message shown instead of the screen, if any
  int cursor_mode_ = -1;       // as given to curs_set(): 0 hidden, 1 underline, 2 block
  int shape_set_ = 0;          // the mode whose shape was last set, 0 while none was
  std::string pending_shape_;  // the shape's bytes, to follow the next update
};

// A string capability of the terminal (terminfo), null when it has none.
const char* terminal_string(const char* capability);

// The message shown instead of the screen when the terminal is smaller than
// 80 x needed_rows: the sizes, and the keys that leave.
std::string too_small_message(const std::string& program, int columns, int rows, int needed_rows);
