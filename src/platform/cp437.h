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
