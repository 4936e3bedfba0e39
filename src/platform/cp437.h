// Code page 437: the glyph of every byte, the control range included.
#pragma once

#include <cstdint>

// The Unicode code point shown for a byte. 0x00 and 0xFF show as blanks.
char32_t cp437_to_unicode(uint8_t byte);
// The byte whose glyph is the code point; 0 when there is none.
uint8_t unicode_to_cp437(char32_t code_point);
// A plain ASCII look-alike of a byte's glyph, for terminals without UTF-8.
char cp437_to_ascii(uint8_t byte);
// Appends the UTF-8 form of a code point.
void append_utf8(char32_t code_point, char* out, int& length);
