// The real program in a pseudo-terminal, its output read back through a
// terminal emulator (libvterm), for end-to-end tests and benchmarks: send
// keys as the bytes a terminal sends, wait for text, read a row's text and
// attributes, resize, signal, wait for the exit.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

// Spells out the repeats (CSI n b) of a terminal's output before libvterm
// reads it: libvterm 0.1.4 ends a repeat that reaches the last column in the
// wrap state, so the next character lands on the next row, which no real
// terminal does. ncurses sends a repeat right after the one character it
// repeats, as xterm's terminfo has it. Fed in pieces as output arrives.
class RepeatExpander {
 public:
  std::string feed(const char* bytes, size_t length);

 private:
  std::string held_;  // the start of what may be a repeat, until its end arrives
  char last_ = 0;     // the byte before, when it was a printable ASCII character
};

// How a cell looks: its character and attributes.
struct TermCell {
  char32_t ch = U' ';
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool underline = false;
};

// One letter for a cell's look, as in the golden files: '.' plain, 'B' bold,
// 'R' reverse, 'k' blinking, 'K' blinking bold, 'u' underlined, '?' others.
char look_letter(const TermCell& cell);

class PtyTerminal {
 public:
  static constexpr int kDefaultTimeoutMs = 10000;

  struct Options {
    std::string binary;
    std::vector<std::string> args;
    std::string folder;  // the program's working folder (and HOME)
    int columns = 80;
    int rows = 25;
    std::string term = "xterm-256color";
    std::string lang = "C.UTF-8";  // LANG; empty for none (the C locale)
    std::vector<std::string> env;  // more NAME=value entries; NAME alone unsets it
  };

  explicit PtyTerminal(const Options& options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Keys, as the raw bytes a terminal sends ("\033q" for Alt-Q).
  void send(const std::string& bytes);
  // Reads the program's output for this long.
  void pump(int milliseconds);
  // Reads output until the condition holds or the time is up; gives
  // whether it held.
  bool wait_until(const std::function<bool()>& condition, int timeout_ms = kDefaultTimeoutMs);
  // Until the text stands on one row (UTF-8).
  bool wait_for_text(const std::string& text, int timeout_ms = kDefaultTimeoutMs);
  // Until the words stand on the screen in this order, rows joined, runs of
  // blanks as one: for text that may wrap.
  bool wait_for_words(const std::string& words, int timeout_ms = kDefaultTimeoutMs);
  // Until output stops for quiet_ms (at most timeout_ms).
  void settle(int quiet_ms = 200, int timeout_ms = kDefaultTimeoutMs);

  // The screen, 1-based columns and rows.
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  TermCell cell(int column, int row) const;
  std::string row_text(int row, int first = 1, int last = -1) const;   // UTF-8
  std::string row_looks(int row, int first = 1, int last = -1) const;  // look_letter() a cell
  std::string screen_text() const;                                     // all rows, for messages
  std::string screen_words() const;                                    // rows joined, blanks folded
  bool alternate_screen() const { return alternate_screen_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  int bells() const { return bells_; }
  size_t bytes_received() const { return bytes_received_; }
  // Of them, the bytes 0x80 to 0xFF: none on a terminal that is not UTF-8.
  size_t high_bytes_received() const { return high_bytes_received_; }

  // The window gets a new size; the program is told by SIGWINCH.
  void resize(int columns, int rows);
  void signal(int sig);
  // Closes our side of the pseudo-terminal: the program's terminal hangs up.
  void hang_up();

  // Reads output until the program ended; gives whether it did in time.
  bool wait_for_exit(int timeout_ms = kDefaultTimeoutMs);
  bool exited() const { return exited_; }
  // The exit status, or 128 + the signal that ended it.
  int exit_status() const { return exit_status_; }
  bool killed_by_signal() const { return term_signal_ != 0; }
  int term_signal() const { return term_signal_; }

 private:
  friend struct PtyCallbacks;
  // Reads what is there, waiting at most wait_ms for the first byte; gives
  // whether anything came.
  bool read_output(int wait_ms);
  void check_exit();

  int master_ = -1;
  pid_t pid_ = -1;
  int columns_;
  int rows_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  RepeatExpander repeats_;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  int cursor_shape_ = 0;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  int bells_ = 0;
  size_t bytes_received_ = 0;
  size_t high_bytes_received_ = 0;
  bool exited_ = false;
  int exit_status_ = -1;
  int term_signal_ = 0;
};

// A run with no terminal: standard input from /dev/null, standard output
// and error read into strings.
struct PlainRun {
  int exit_status = -1;  // or 128 + signal
  std::string out;
  std::string err;
};
PlainRun run_without_terminal(const std::string& binary, const std::vector<std::string>& args,
                              const std::string& folder);

// A golden screen of tests/golden: 25 rows of glyphs (UTF-8) and 25 rows of
// attribute letters.
struct GoldenScreen {
  std::vector<std::string> text;
  std::vector<std::string> attrs;
  // The row's attribute letters as look letters (15 and 14 are both bold, 4
  // and 6 plain, ...).
  std::string looks(int row) const;
};
// Reads GOLDEN_DIR/<name>.txt; empty rows when it is missing.
GoldenScreen read_golden(const std::string& path);
