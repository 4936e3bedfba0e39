#include "platform/terminal/terminal_keyboard.h"

#include <cstdlib>

#include "platform/terminal/terminal_curses.h"

// The decoder knows ncurses' key codes without including curses.
static_assert(curses_key::kDown == KEY_DOWN && curses_key::kUp == KEY_UP && curses_key::kLeft == KEY_LEFT &&
              curses_key::kRight == KEY_RIGHT && curses_key::kHome == KEY_HOME &&
              curses_key::kBackspace == KEY_BACKSPACE && curses_key::kDelete == KEY_DC &&
              curses_key::kInsert == KEY_IC && curses_key::kPageDown == KEY_NPAGE && curses_key::kPageUp == KEY_PPAGE &&
              curses_key::kEnter == KEY_ENTER && curses_key::kKeypadA1 == KEY_A1 && curses_key::kKeypadA3 == KEY_A3 &&
              curses_key::kKeypadC1 == KEY_C1 && curses_key::kKeypadC3 == KEY_C3 && curses_key::kBackTab == KEY_BTAB &&
              curses_key::kEnd == KEY_END && curses_key::kFind == KEY_FIND && curses_key::kSelect == KEY_SELECT &&
              curses_key::kF0 == KEY_F0 && curses_key::kShiftDelete == KEY_SDC && curses_key::kShiftEnd == KEY_SEND &&
              curses_key::kShiftFind == KEY_SFIND && curses_key::kShiftHome == KEY_SHOME &&
              curses_key::kShiftInsert == KEY_SIC && curses_key::kShiftLeft == KEY_SLEFT &&
              curses_key::kShiftNext == KEY_SNEXT && curses_key::kShiftPrevious == KEY_SPREVIOUS &&
              curses_key::kShiftRight == KEY_SRIGHT && curses_key::kSuspend == KEY_SUSPEND &&
              curses_key::kMouse == KEY_MOUSE && curses_key::kResize == KEY_RESIZE);

namespace {

// How long the rest of a half-read key (after an Esc, inside an escape
// sequence, inside a UTF-8 character) may take to arrive. ncurses has
// already waited its ESCDELAY after an Esc.
constexpr int kRestOfKeyMs = 20;
constexpr int kEscDelayMs = 25;

// Keys as tmux and screen send them, which some terminfo entries do not
// list: without these, ncurses would hand them over byte by byte. A sequence
// that the entry binds already keeps its binding.
struct ExtraKey {
  const char* sequence;
  int code;
};
constexpr ExtraKey kExtraKeys[] = {
    {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},  {"\033[H", KEY_HOME}, {"\033[F", KEY_END},  {"\033OH", KEY_HOME},
    {"\033OF", KEY_END},   {"\033[7~", KEY_HOME}, {"\033[8~", KEY_END}, {"\033[Z", KEY_BTAB},
};

// Room for the codes that ncurses gives the keys of a terminfo entry beyond
// its standard ones (xterm has about a hundred: kLFT5, kDC3, ...).
constexpr int kMostKeysOfTheirOwn = 1024;

}  // namespace

void TerminalKeyboard::setup() {
  raw();  // Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q, Ctrl-Y are keys
  noecho();
  nonl();  // Enter is 13
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);  // all eight bits of every byte
  set_escdelay(kEscDelayMs);
  for (const ExtraKey& key : kExtraKeys)
    if (key_defined(key.sequence) == 0) define_key(key.sequence, key.code);
  // What each code stands for on this terminal: the bytes that its terminfo
  // entry (or the list above) binds to the code.
  for (int code = KEY_MIN; code < KEY_MAX + kMostKeysOfTheirOwn; ++code) {
    char* sequence = keybound(code, 0);
    if (sequence == nullptr) continue;
    decoder_.learn(code, sequence);
    std::free(sequence);
  }
  wtimeout(stdscr, 0);
}

TerminalKeyboard::Drained TerminalKeyboard::drain() {
  Drained drained;
  std::string bytes;
  for (;;) {
    int code = wgetch(stdscr);
    if (code == ERR) {
      if (!decoder_.waiting_for_more()) break;
      wtimeout(stdscr, kRestOfKeyMs);
      code = wgetch(stdscr);
      wtimeout(stdscr, 0);
      if (code == ERR) {
        decoder_.wait_ran_out(bytes);
        break;
      }
    }
    drained.got_codes = true;
    if (code == KEY_RESIZE) {
      drained.resized = true;
      continue;
    }
    decoder_.feed(code, bytes);
  }
  queue_.insert(queue_.end(), bytes.begin(), bytes.end());
  return drained;
}

int TerminalKeyboard::take_key() {
  int key = queue_.front();
  queue_.pop_front();
  return key;
}
