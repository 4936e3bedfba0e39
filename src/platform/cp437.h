// Code page 437: the glyph of every byte, the control range included.
#pragma once

#include <cstdint>

// The Unicode code point shown for a byte. 0x00 and 0xFF show as blanks.
char32_t cp437_to_unicode(uint8_t byte);
// The byte whose glyph is the code point; 0 when there is none.
uint8_t unicode_to_cp437(char32_t code_point);
// A plain ASCII look-alike of a byte's glyph, for terminals without UTF-8:
// a printable character, or a blank for the blank glyphs.
char cp437_to_ascii(uint8_t byte);
// The glyph of the terminal's line-drawing set (the VT100 one that terminfo
// names by the letters of its acsc) that shows the byte's glyph: frames,
// shades, the block and a few symbols. 0 when the set has none.
char cp437_to_line_drawing(uint8_t byte);
// Appends the UTF-8 form of a code point.
void append_utf8(char32_t code_point, char* out, int& length);

// The glyphs that the program draws with, spelled here once: the frames of
// the screens and boxes, and a few symbols.
namespace cp437 {
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr char kDownSingleTopLeft = '\xD5';  // single vertical, double horizontal
constexpr char kDownSingleTopRight = '\xB8';
constexpr char kUpSingleBottomLeft = '\xD4';
constexpr char kUpSingleBottomRight = '\xBE';
constexpr char kSingleLeftDoubleTee = '\xC6';
constexpr char kSingleRightDoubleTee = '\xB5';
constexpr char kDoubleDownTee = '\xD1';
constexpr char kLeftTee = '\xC3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kLightShade = '\xB0';
constexpr char kFunction = '\x9F';
constexpr char kBlock = '\xDB';
constexpr char kDiamond = '\x04';
constexpr char kDegree = '\xF8';
constexpr char kBullet = '\xF9';  // a small centred dot
}  // namespace cp437
