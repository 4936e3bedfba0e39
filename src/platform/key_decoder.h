// Turns what the terminal library reads from the keyboard into the program's
// key bytes: ordinary keys as their character, the others as 0 followed by
// the PC scan code. A pure state machine: it is handed one input code at a
// time and told when a short wait for the rest of a key ran out; it reads no
// clock and no descriptor.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// The key codes of ncurses' getch() (its KEY_* values) that the decoder
// knows. They are fixed in ncurses' interface; the terminal layer checks
// them against <curses.h> at compile time, so this header needs no curses.
namespace curses_key {
constexpr int kDown = 0402;
constexpr int kUp = 0403;
constexpr int kLeft = 0404;
constexpr int kRight = 0405;
constexpr int kHome = 0406;
constexpr int kBackspace = 0407;
constexpr int kDelete = 0512;    // KEY_DC
constexpr int kInsert = 0513;    // KEY_IC
constexpr int kPageDown = 0522;  // KEY_NPAGE
constexpr int kPageUp = 0523;    // KEY_PPAGE
constexpr int kEnter = 0527;
constexpr int kKeypadA1 = 0534;  // keypad upper left: Home
constexpr int kKeypadA3 = 0535;  // keypad upper right: PgUp
constexpr int kKeypadC1 = 0537;  // keypad lower left: End
constexpr int kKeypadC3 = 0540;  // keypad lower right: PgDn
constexpr int kBackTab = 0541;   // KEY_BTAB, Shift-Tab
constexpr int kEnd = 0550;
constexpr int kFind = 0552;    // what some terminals call the Home key
constexpr int kSelect = 0601;  // ... and the End key
constexpr int kF0 = 0410;      // KEY_F(n) is kF0 + n
// Shifted editing keys (KEY_SDC ...).
constexpr int kShiftDelete = 0577;
constexpr int kShiftEnd = 0602;
constexpr int kShiftFind = 0605;
constexpr int kShiftHome = 0607;
constexpr int kShiftInsert = 0610;
constexpr int kShiftLeft = 0611;
constexpr int kShiftNext = 0614;
constexpr int kShiftPrevious = 0616;
constexpr int kShiftRight = 0622;
constexpr int kSuspend = 0627;  // no fixed meaning: the Linux console's Ctrl-Z
constexpr int kMouse = 0631;    // no key
constexpr int kResize = 0632;   // no key
}  // namespace curses_key

class KeyDecoder {
 public:
  // The terminal's key table binds the code to these bytes. A code of no
  // fixed meaning (the suspend key, the codes the table makes up for keys of
  // its own such as ESC [ Z on the Linux console) then gives the key that
  // the bytes are; bytes that are not one key make it a key of no use.
  void learn(int code, const std::string& sequence);
  // Feeds one code of getch(): a byte 0-255 or a KEY_* code. The key bytes
  // of every key it completes are appended to out; a key code the decoder
  // knows nothing of is an extended key of no use, which the program
  // answers with the bell.
  void feed(int code, std::string& out);
  // No further code came within the short wait: ends the key that is half
  // read (a lone Esc gives 27, a lone high-bit byte is a meta key, an
  // unfinished escape sequence is dropped).
  void wait_ran_out(std::string& out);
  // In a locale of an 8-bit code set (Latin-1 and the like) a byte from 0x80
  // up is a typed character of that set: no field takes it, so it is no key
  // (the bell), never a meta key. Else such a byte starts UTF-8 or is 8-bit
  // meta (Alt).
  void set_high_bytes_are_characters(bool characters) { high_bytes_are_characters_ = characters; }
  // Whether a key is half read, so the caller should wait a short while for
  // its rest and then feed it or call wait_ran_out().
  bool waiting_for_more() const { return mode_ != Mode::kGround; }

 private:
  enum class Mode { kGround, kEscape, kSequence, kUtf8 };

  void feed_ground(int code, std::string& out);
  void feed_escape(int code, std::string& out);
  void feed_sequence(int code, std::string& out);
  void feed_utf8(int code, std::string& out);
  // Alt with the character: 0 and its scan code, or Esc and the character
  // when Alt with it is no key of the program.
  void alt_with(int character, std::string& out);
  void finish_utf8(std::string& out);

  Mode mode_ = Mode::kGround;
  std::string sequence_;  // an escape sequence after the ESC: '[' or 'O', then its bytes
  uint8_t lead_ = 0;      // first byte of a UTF-8 character
  char32_t code_point_ = 0;
  int continuations_left_ = 0;
  std::map<int, std::string> learned_;  // key bytes of codes that learn() was told of
  bool high_bytes_are_characters_ = false;
};
