// The keyboard through ncurses (which must be running): raw keys read with
// getch(), decoded to the program's key bytes, and queued.
#pragma once

#include <deque>
#include <string>

#include "platform/key_decoder.h"

class TerminalKeyboard {
 public:
  // Raw input: no echo, no signal or flow-control keys, Enter as 13, keypad
  // keys as codes, a short delay for a lone Esc.
  void setup();

  struct Drained {
    bool got_codes = false;  // getch() gave anything at all
    bool resized = false;    // among it KEY_RESIZE
  };
  // Reads every code ncurses holds or the terminal has sent, without
  // blocking except for the short wait for the rest of a half-read key.
  Drained drain();

  bool has_key() const { return !queue_.empty(); }
  // See KeyDecoder::set_high_bytes_are_characters.
  void set_high_bytes_are_characters(bool characters) { decoder_.set_high_bytes_are_characters(characters); }
  int take_key();

 private:
  KeyDecoder decoder_;
  std::deque<unsigned char> queue_;
};
