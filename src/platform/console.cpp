#include "platform/console.h"

#include <cstring>

Console::Console() {
  for (int i = 0; i < kScreenBytes; i += 2) {
    cells_[i] = kBlank;
    cells_[i + 1] = kNormal;
  }
}

uint8_t Console::char_at(int column, int row) const { return cell(column, row)[0]; }
uint8_t Console::attr_at(int column, int row) const { return cell(column, row)[1]; }

static bool on_screen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

void Console::window(int left, int top, int right, int bottom) {
  if (!on_screen(left, top) || !on_screen(right, bottom) || left > right || top > bottom) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_column_ = left;
  cursor_row_ = top;
}

void Console::gotoxy(int x, int y) {
  int column = left_ + x - 1;
  int row = top_ + y - 1;
  if (x < 1 || y < 1 || column > right_ || row > bottom_) return;
  cursor_column_ = column;
  cursor_row_ = row;
}

void Console::scroll_window_up() {
  for (int row = top_; row < bottom_; ++row)
    std::memcpy(cell(left_, row), cell(left_, row + 1), static_cast<size_t>(right_ - left_ + 1) * 2);
  for (int column = left_; column <= right_; ++column) {
    cell(column, bottom_)[0] = kBlank;
    cell(column, bottom_)[1] = text_attr_;
  }
}

void Console::putch(uint8_t ch) {
  uint8_t* c = cell(cursor_column_, cursor_row_);
  c[0] = ch;
  c[1] = text_attr_;
  if (cursor_column_ < right_) {
    ++cursor_column_;
    return;
  }
  cursor_column_ = left_;
  if (cursor_row_ < bottom_)
    ++cursor_row_;
  else
    scroll_window_up();
}

void Console::cputs(const char* text) {
  for (; *text; ++text) putch(static_cast<uint8_t>(*text));
}

void Console::clrscr() {
  for (int row = top_; row <= bottom_; ++row)
    for (int column = left_; column <= right_; ++column) {
      cell(column, row)[0] = kBlank;
      cell(column, row)[1] = text_attr_;
    }
  cursor_column_ = left_;
  cursor_row_ = top_;
}

void Console::clreol() {
  for (int column = cursor_column_; column <= right_; ++column) {
    cell(column, cursor_row_)[0] = kBlank;
    cell(column, cursor_row_)[1] = text_attr_;
  }
}

void Console::gettext(int left, int top, int right, int bottom, uint8_t* buffer) const {
  if (!on_screen(left, top) || !on_screen(right, bottom) || left > right || top > bottom) return;
  const size_t row_bytes = static_cast<size_t>(right - left + 1) * 2;
  for (int row = top; row <= bottom; ++row, buffer += row_bytes) std::memcpy(buffer, cell(left, row), row_bytes);
}

void Console::puttext(int left, int top, int right, int bottom, const uint8_t* buffer) {
  if (!on_screen(left, top) || !on_screen(right, bottom) || left > right || top > bottom) return;
  const size_t row_bytes = static_cast<size_t>(right - left + 1) * 2;
  for (int row = top; row <= bottom; ++row, buffer += row_bytes) std::memcpy(cell(left, row), buffer, row_bytes);
}

void Console::movetext(int left, int top, int right, int bottom, int dest_left, int dest_top) {
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  if (width <= 0 || height <= 0 || !on_screen(left, top) || !on_screen(right, bottom) ||
      !on_screen(dest_left, dest_top) || !on_screen(dest_left + width - 1, dest_top + height - 1))
    return;
  uint8_t buffer[kScreenBytes];
  gettext(left, top, right, bottom, buffer);
  puttext(dest_left, dest_top, dest_left + width - 1, dest_top + height - 1, buffer);
}

void Console::set_cursor(bool visible, CursorShape shape) {
  cursor_visible_ = visible;
  cursor_shape_ = shape;
}

bool Console::row_is_blank(int row) const {
  if (row < 1 || row > kScreenRows) return false;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const uint8_t ch = char_at(column, row);
    const uint8_t attr = attr_at(column, row);
    const bool blank_glyph = ch == ' ' || ch == 0x00 || ch == 0xFF;
    // The looks of the monochrome screen that show on a blank.
    const bool reverse = (attr & 0x77) == 0x70;
    const bool underline = (attr & 0x07) == 0x01;
    if (!blank_glyph || reverse || underline) return false;
  }
  return true;
}

int Console::take_bells() {
  int pending = bells_ - bells_taken_;
  bells_taken_ = bells_;
  return pending;
}
