#include "platform/key_decoder.h"

#include "platform/cp437.h"
#include "platform/keys.h"

namespace {

constexpr int kEsc = 27;
// What a byte that is no key and no character gives: no field takes it, and
// every key table answers it with the bell.
constexpr uint8_t kBrokenCharacter = 0xFF;

// What a key gives the program: one byte, or (byte 0) 0 and a scan code.
struct KeyBytes {
  uint8_t byte;
  uint8_t scan;
};

constexpr KeyBytes extended(uint8_t scan_code) { return {0, scan_code}; }

// Keys that ncurses recognised itself.
struct NamedKey {
  int code;
  KeyBytes bytes;
};
constexpr NamedKey kNamedKeys[] = {
    {curses_key::kUp, extended(scan::kUp)},
    {curses_key::kDown, extended(scan::kDown)},
    {curses_key::kLeft, extended(scan::kLeft)},
    {curses_key::kRight, extended(scan::kRight)},
    {curses_key::kHome, extended(scan::kHome)},
    {curses_key::kEnd, extended(scan::kEnd)},
    {curses_key::kPageUp, extended(scan::kPgUp)},
    {curses_key::kPageDown, extended(scan::kPgDn)},
    {curses_key::kInsert, extended(scan::kIns)},
    {curses_key::kDelete, extended(scan::kDel)},
    {curses_key::kBackTab, extended(scan::kShiftTab)},
    {curses_key::kKeypadA1, extended(scan::kHome)},
    {curses_key::kKeypadA3, extended(scan::kPgUp)},
    {curses_key::kKeypadC1, extended(scan::kEnd)},
    {curses_key::kKeypadC3, extended(scan::kPgDn)},
    {curses_key::kFind, extended(scan::kHome)},
    {curses_key::kSelect, extended(scan::kEnd)},
    {curses_key::kEnter, {13, 0}},
    {curses_key::kBackspace, {8, 0}},
    // With Shift, as without (as Ctrl-Left is Left).
    {curses_key::kShiftLeft, extended(scan::kLeft)},
    {curses_key::kShiftRight, extended(scan::kRight)},
    {curses_key::kShiftHome, extended(scan::kHome)},
    {curses_key::kShiftFind, extended(scan::kHome)},
    {curses_key::kShiftEnd, extended(scan::kEnd)},
    {curses_key::kShiftPrevious, extended(scan::kPgUp)},
    {curses_key::kShiftNext, extended(scan::kPgDn)},
    {curses_key::kShiftInsert, extended(scan::kIns)},
    {curses_key::kShiftDelete, extended(scan::kDel)},
};

// Escape sequences, as the bytes after the ESC with any modifier removed (so
// Ctrl-Left, ESC [ 1 ; 5 D, is looked up as "[D").
struct SequenceKey {
  const char* body;
  KeyBytes bytes;
};
constexpr SequenceKey kSequences[] = {
    {"[A", extended(scan::kUp)},       {"[B", extended(scan::kDown)},
    {"[C", extended(scan::kRight)},    {"[D", extended(scan::kLeft)},
    {"OA", extended(scan::kUp)},       {"OB", extended(scan::kDown)},
    {"OC", extended(scan::kRight)},    {"OD", extended(scan::kLeft)},
    {"[H", extended(scan::kHome)},     {"[F", extended(scan::kEnd)},
    {"OH", extended(scan::kHome)},     {"OF", extended(scan::kEnd)},
    {"[1~", extended(scan::kHome)},    {"[2~", extended(scan::kIns)},
    {"[3~", extended(scan::kDel)},     {"[4~", extended(scan::kEnd)},
    {"[5~", extended(scan::kPgUp)},    {"[6~", extended(scan::kPgDn)},
    {"[7~", extended(scan::kHome)},    {"[8~", extended(scan::kEnd)},
    {"[Z", extended(scan::kShiftTab)}, {"OM", {13, 0}},  // Enter on the keypad in application mode
};

// Function keys as xterm and its kin, rxvt and the Linux console send them:
// the sequence and the number of the key.
struct FunctionKeySequence {
  const char* body;
  int number;
};
constexpr FunctionKeySequence kFunctionKeySequences[] = {
    {"OP", 1},   {"OQ", 2},   {"OR", 3},   {"OS", 4},    {"[P", 1},    {"[Q", 2},    {"[R", 3},
    {"[S", 4},   {"[11~", 1}, {"[12~", 2}, {"[13~", 3},  {"[14~", 4},  {"[15~", 5},  {"[17~", 6},
    {"[18~", 7}, {"[19~", 8}, {"[20~", 9}, {"[21~", 10}, {"[23~", 11}, {"[24~", 12}, {"[[A", 1},
    {"[[B", 2},  {"[[C", 3},  {"[[D", 4},  {"[[E", 5},
};

// Longest escape sequence kept; longer ones are read to their end and dropped.
constexpr size_t kLongestSequence = 16;

void put(const KeyBytes& key, std::string& out) {
  out += static_cast<char>(key.byte);
  if (key.byte == 0) out += static_cast<char>(key.scan);
}

// The key of a code of ncurses; false for codes of no fixed meaning.
bool named_key(int code, KeyBytes& bytes) {
  if (code > curses_key::kF0 && code <= curses_key::kF0 + 12) {
    bytes = extended(function_key_scan_code(code - curses_key::kF0));
    return true;
  }
  for (const NamedKey& key : kNamedKeys)
    if (key.code == code) {
      bytes = key.bytes;
      return true;
    }
  return false;
}

// Codes of ncurses that stand for no key: the mouse, a new window size.
bool no_key(int code) { return code == curses_key::kMouse || code == curses_key::kResize; }

// The sequence without its modifier: a final letter drops every parameter,
// a final '~' keeps the first one. rxvt marks Ctrl with a final '^' (and
// Ctrl-Shift with '@') in place of '~', and Shift (with "[") or Ctrl (with
// "O") on an arrow key with a small letter.
std::string without_modifier(const std::string& sequence) {
  if (sequence.compare(0, 2, "[[") == 0) return sequence;  // the Linux console's F1 to F5
  char final_byte = sequence.back();
  std::string params = sequence.substr(1, sequence.size() - 2);
  if ((final_byte == '^' || final_byte == '@') && !params.empty()) final_byte = '~';
  if (final_byte >= 'a' && final_byte <= 'd' && params.empty()) final_byte = static_cast<char>(final_byte - 'a' + 'A');
  if (final_byte == '~') {
    size_t semicolon = params.find(';');
    if (semicolon != std::string::npos) params.erase(semicolon);
  } else {
    params.clear();
  }
  return sequence.substr(0, 1) + params + final_byte;
}

// The key of an escape sequence; false when it is none that the program knows.
bool sequence_key(const std::string& sequence, KeyBytes& bytes) {
  const std::string body = without_modifier(sequence);
  for (const SequenceKey& key : kSequences)
    if (body == key.body) {
      bytes = key.bytes;
      return true;
    }
  for (const FunctionKeySequence& key : kFunctionKeySequences)
    if (body == key.body) {
      bytes = extended(function_key_scan_code(key.number));
      return true;
    }
  return false;
}

// A single byte below 0x80 other than ESC, as the program reads it.
void plain_byte(int byte, std::string& out) {
  switch (byte) {
    case 0:  // Ctrl-@: as on the PC, an extended key (scan code 3) that no table knows
      put(extended(3), out);
      return;
    case 10:  // Enter without nonl(), or Ctrl-J
      out += '\r';
      return;
    case 127:  // what most terminals send for Backspace
      out += '\b';
      return;
    default:
      out += static_cast<char>(byte);
  }
}

bool is_printable(int code) { return code >= 0x20 && code < 0x7F; }

bool is_continuation(int code) { return code >= 0x80 && code <= 0xBF; }

// The bytes of exactly one key: one byte, or 0 and a scan code.
bool one_key(const std::string& keys) {
  return keys.size() == 1 ? keys[0] != '\0' : keys.size() == 2 && keys[0] == '\0';
}

// Continuation bytes that follow a UTF-8 lead byte; 0 when it is none.
int continuations_of(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

}  // namespace

void KeyDecoder::learn(int code, const std::string& sequence) {
  if (KeyBytes fixed; code < 0x100 || named_key(code, fixed) || no_key(code)) return;  // a fixed meaning stays
  KeyDecoder reader;
  std::string keys;
  for (char c : sequence) reader.feed(static_cast<uint8_t>(c), keys);
  reader.wait_ran_out(keys);
  learned_[code] = one_key(keys) ? keys : extended_key(scan::kUnknown);
}

void KeyDecoder::feed(int code, std::string& out) {
  if (code < 0) return;
  switch (mode_) {
    case Mode::kGround:
      feed_ground(code, out);
      return;
    case Mode::kEscape:
      feed_escape(code, out);
      return;
    case Mode::kSequence:
      feed_sequence(code, out);
      return;
    case Mode::kUtf8:
      feed_utf8(code, out);
      return;
  }
}

void KeyDecoder::wait_ran_out(std::string& out) {
  switch (mode_) {
    case Mode::kGround:
      return;
    case Mode::kEscape:  // a lone Esc
      out += static_cast<char>(kEsc);
      break;
    case Mode::kSequence:
      // ESC O alone is Alt-Shift-O; other sequences cut short are never
      // guessed at.
      if (sequence_ == "O") alt_with('O', out);
      break;
    case Mode::kUtf8:
      if (continuations_left_ == continuations_of(lead_))
        alt_with(lead_ & 0x7F, out);  // a lone high-bit byte: a meta key
      else
        out += static_cast<char>(kBrokenCharacter);
      break;
  }
  mode_ = Mode::kGround;
}

void KeyDecoder::feed_ground(int code, std::string& out) {
  if (code >= 0x100) {
    if (auto learned = learned_.find(code); learned != learned_.end())
      out += learned->second;
    else if (KeyBytes key; named_key(code, key))
      put(key, out);
    else if (!no_key(code))
      put(extended(scan::kUnknown), out);  // a key of no use, as on the PC: the bell
    return;
  }
  if (code == kEsc) {
    mode_ = Mode::kEscape;
    return;
  }
  if (code < 0x80) {
    plain_byte(code, out);
    return;
  }
  if (high_bytes_are_characters_) {
    out += static_cast<char>(kBrokenCharacter);
    return;
  }
  if (int count = continuations_of(code)) {
    mode_ = Mode::kUtf8;
    lead_ = static_cast<uint8_t>(code);
    continuations_left_ = count;
    code_point_ = static_cast<char32_t>(code & (0x3F >> count));
    return;
  }
  // 8-bit meta: the high bit is Alt, with a character. With a control
  // character or DEL it is no key (a bad paste, a noisy line): were it Esc
  // and Ctrl-C, a stray 0x83 would quit.
  if (is_printable(code & 0x7F))
    alt_with(code & 0x7F, out);
  else
    out += static_cast<char>(kBrokenCharacter);
}

void KeyDecoder::feed_escape(int code, std::string& out) {
  mode_ = Mode::kGround;
  if (code == kEsc) {  // the first ESC was a lone Esc
    out += static_cast<char>(kEsc);
    mode_ = Mode::kEscape;
  } else if (code == '[' || code == 'O') {  // never Alt: the start of a sequence
    mode_ = Mode::kSequence;
    sequence_.assign(1, static_cast<char>(code));
  } else if (code >= 0x100) {  // Alt with a cursor key: the cursor key
    feed_ground(code, out);
  } else if (code >= 0x80) {  // Esc, then a key of its own
    out += static_cast<char>(kEsc);
    feed_ground(code, out);
  } else {
    alt_with(code, out);
  }
}

void KeyDecoder::feed_sequence(int code, std::string& out) {
  // Parameter and intermediate bytes; and the second '[' of the Linux
  // console's F1 to F5, ESC [ [ A to ESC [ [ E.
  if ((code >= 0x20 && code <= 0x3F) || (code == '[' && sequence_ == "[")) {
    if (sequence_.size() <= kLongestSequence) sequence_ += static_cast<char>(code);
    return;
  }
  mode_ = Mode::kGround;
  if (code >= 0x40 && code <= 0x7E) {  // the final byte
    if (sequence_.size() > kLongestSequence) return;
    sequence_ += static_cast<char>(code);
    if (KeyBytes key; sequence_key(sequence_, key)) put(key, out);
    return;  // unknown sequences are dropped whole
  }
  feed_ground(code, out);  // not part of a sequence: drop what came so far
}

void KeyDecoder::feed_utf8(int code, std::string& out) {
  if (is_continuation(code)) {
    code_point_ = (code_point_ << 6) | static_cast<char32_t>(code & 0x3F);
    if (--continuations_left_ == 0) finish_utf8(out);
    return;
  }
  wait_ran_out(out);  // the character was cut short
  feed_ground(code, out);
}

void KeyDecoder::finish_utf8(std::string& out) {
  mode_ = Mode::kGround;
  static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};  // by continuation count
  const bool overlong = code_point_ < kSmallest[continuations_of(lead_)];
  const uint8_t byte = overlong ? 0 : unicode_to_cp437(code_point_);
  // A glyph of the control range stays a character: a pasted heart must not
  // act as Ctrl-C.
  out += static_cast<char>(byte >= 0x20 ? byte : kBrokenCharacter);
}

void KeyDecoder::alt_with(int character, std::string& out) {
  if (uint8_t scan_code = alt_scan_code(static_cast<char>(character))) {
    put(extended(scan_code), out);
    return;
  }
  // No Alt key of the program: Esc, then the character as a key of its own.
  out += static_cast<char>(kEsc);
  if (character == kEsc)
    out += static_cast<char>(kEsc);
  else
    plain_byte(character, out);
}
