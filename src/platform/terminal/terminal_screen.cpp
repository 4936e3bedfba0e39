#include "platform/terminal/terminal_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/terminal_curses.h"

namespace {

// The look of an attribute byte on a monochrome adapter.
attr_t attributes_of(uint8_t a) {
  attr_t result = A_NORMAL;
  if ((a & 0x77) == 0x70) result |= A_REVERSE;
  if (a & 0x08) result |= A_BOLD;
  if (a & 0x80) result |= A_BLINK;
  if ((a & 0x07) == 0x01) result |= A_UNDERLINE;
  return result;
}

// The words of text in lines of at most width characters; a word longer
// than a line is cut.
std::vector<std::string> wrap_words(const std::string& text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start).substr(0, static_cast<size_t>(width));
    start = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<size_t>(width)) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

const char* terminal_string(const char* capability) {
  const char* value = tigetstr(capability);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

std::string too_small_message(const std::string& program, int columns, int rows, int needed_rows) {
  return program + " needs a terminal of at least " + std::to_string(kScreenColumns) + " x " +
         std::to_string(needed_rows) + " (this one is " + std::to_string(columns) + " x " + std::to_string(rows) +
         "). Alt-Q, Ctrl-C, Ctrl-X or Ctrl-Z quits, saving the log.";
}

TerminalScreen::TerminalScreen(bool unicode, std::string program) : program_(std::move(program)) {
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    const char32_t glyph = cp437_to_unicode(byte);
    line_drawing_[b] = false;
    // A glyph that would not take exactly one cell falls back too.
    if (unicode && wcwidth(static_cast<wchar_t>(glyph)) == 1) {
      glyphs_[b] = static_cast<wchar_t>(glyph);
    } else if (const char letter = unicode ? 0 : cp437_to_line_drawing(byte)) {
      // ncurses' entry of the set: the terminal's own glyph where terminfo
      // has one, else an ASCII stand-in of ncurses' choice.
      wchar_t text[CCHARW_MAX + 1] = {};
      attr_t attributes = A_NORMAL;
      short pair = 0;
      getcchar(NCURSES_WACS(letter), text, &attributes, &pair, nullptr);
      glyphs_[b] = text[0] != L'\0' ? text[0] : static_cast<wchar_t>(cp437_to_ascii(byte));
      line_drawing_[b] = (attributes & A_ALTCHARSET) != 0;
    } else {
      glyphs_[b] = static_cast<wchar_t>(static_cast<unsigned char>(cp437_to_ascii(byte)));
    }
  }
  shown_.fill(0);
}

bool TerminalScreen::size_changed() const {
  struct winsize size;
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
         (size.ws_row != getmaxy(stdscr) || size.ws_col != getmaxx(stdscr));
}

// A screen with a spare row can do with one row less.
static int rows_needed(const Console& console) { return console.spare_row() != 0 ? kScreenRows - 1 : kScreenRows; }

bool TerminalScreen::fits(const Console& console) const {
  return getmaxy(stdscr) >= rows_needed(console) && getmaxx(stdscr) >= kScreenColumns;
}

void TerminalScreen::show(Console& console) {
  if (!fits(console)) {
    show_too_small(console);
  } else {
    const int left_out = getmaxy(stdscr) < kScreenRows ? console.spare_row() : 0;
    if (!small_shown_.empty() || left_out != left_out_) {
      if (!small_shown_.empty()) werase(stdscr);
      small_shown_.clear();
      left_out_ = left_out;
      all_stale_ = true;
    }
    const size_t row_bytes = kScreenColumns * 2;
    for (int row = 1; row <= kScreenRows; ++row) {
      if (row == left_out_) continue;
      const size_t offset = static_cast<size_t>(row - 1) * row_bytes;
      if (all_stale_ || std::memcmp(&shown_[offset], console.cells() + offset, row_bytes) != 0) draw_row(console, row);
    }
    all_stale_ = false;
    place_cursor(console);
  }
  wnoutrefresh(stdscr);
  doupdate();
  send_shape();
  for (int bells = console.take_bells(); bells > 0; --bells) beep();
}

int TerminalScreen::terminal_row(int row) const { return left_out_ != 0 && row > left_out_ ? row - 2 : row - 1; }

void TerminalScreen::draw_row(const Console& console, int row) {
  const size_t offset = static_cast<size_t>(row - 1) * kScreenColumns * 2;
  const uint8_t* cells = console.cells() + offset;
  cchar_t line[kScreenColumns];
  for (int column = 0; column < kScreenColumns; ++column) {
    const uint8_t byte = cells[column * 2];
    const wchar_t text[2] = {glyphs_[byte], L'\0'};
    const attr_t attributes = attributes_of(cells[column * 2 + 1]) | (line_drawing_[byte] ? A_ALTCHARSET : A_NORMAL);
    setcchar(&line[column], text, attributes, 0, nullptr);
  }
  // One call a row; it draws the bottom right corner too.
  mvwadd_wchnstr(stdscr, terminal_row(row), 0, line, kScreenColumns);
  std::memcpy(&shown_[offset], cells, kScreenColumns * 2);
}

void TerminalScreen::place_cursor(const Console& console) {
  if (!console.cursor_visible()) {
    set_cursor_mode(0);
    leaveok(stdscr, TRUE);  // no cursor to bring back after drawing: fewer bytes
    return;
  }
  set_cursor_mode(console.cursor_shape() == CursorShape::kBlock ? 2 : 1);
  leaveok(stdscr, FALSE);
  wmove(stdscr, terminal_row(console.cursor_row()), console.cursor_column() - 1);
}

void TerminalScreen::set_cursor_mode(int mode) {
  if (mode == cursor_mode_) return;
  // From hidden, through the normal cursor: some terminals read only the
  // first mode of the "very visible" sequence (blinking) and would leave
  // the cursor hidden.
  if (mode == 2 && cursor_mode_ <= 0) curs_set(1);
  if (curs_set(mode) == ERR && mode == 2) curs_set(1);  // no block cursor: the normal one
  cursor_mode_ = mode;
  // Where the terminal can set the cursor's shape, the shape too.
  if (mode != 0 && mode != shape_set_) {
    if (const char* shape = terminal_string("Ss")) {
      pending_shape_ = tiparm(shape, mode == 2 ? 2 : 4);  // steady block, steady underline
      shape_set_ = mode;
    }
  }
}

// putp() would go through a buffer of its own and reach the terminal out of
// order; so these bytes follow ncurses' output, which doupdate() has sent.
void TerminalScreen::send_shape() {
  if (pending_shape_.empty()) return;
  ssize_t ignored = write(STDOUT_FILENO, pending_shape_.data(), pending_shape_.size());
  (void)ignored;
  pending_shape_.clear();
}

void TerminalScreen::reset_cursor_shape() {
  if (shape_set_ == 0) return;
  if (const char* reset = terminal_string("Se")) pending_shape_ = reset;
  send_shape();
  shape_set_ = 0;
}

// Draws the message only when it is new: the size or the screen changed.
void TerminalScreen::show_too_small(const Console& console) {
  const int rows = getmaxy(stdscr);
  const int columns = getmaxx(stdscr);
  const std::string message = too_small_message(program_, columns, rows, rows_needed(console));
  if (message == small_shown_) return;
  werase(stdscr);
  std::vector<std::string> lines = wrap_words(message, columns);
  int top = rows > static_cast<int>(lines.size()) ? (rows - static_cast<int>(lines.size())) / 2 : 0;
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows; ++i) {
    int left = (columns - static_cast<int>(lines[i].size())) / 2;
    mvwaddnstr(stdscr, top + static_cast<int>(i), left > 0 ? left : 0, lines[i].c_str(), columns);
  }
  set_cursor_mode(0);
  leaveok(stdscr, TRUE);
  small_shown_ = message;
}

void TerminalScreen::resize() {
  struct winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  werase(stdscr);
  clearok(curscr, TRUE);  // the terminal may have garbled what it showed
  all_stale_ = true;
  small_shown_.clear();
}
