// The 80 x 25 screen as readable text, for golden files and for messages:
// the characters as their glyphs in UTF-8, and the attributes as one letter
// a cell.
#pragma once

#include <cstdint>
#include <string>

class Console;

// Legend of the attribute letters: '.' 7, 'B' 15, 'Y' 14, 'R' 112,
// 'k' 135, 'K' 143, '4' 4, '6' 6, 'u' 1, '_' 0x20; other values '?'.
char attribute_letter(uint8_t attribute);

// One row of glyphs, columns first to last.
std::string row_text(const Console& console, int row, int first = 1, int last = 80);
// One row of attribute letters.
std::string row_attributes(const Console& console, int row, int first = 1, int last = 80);
// The text of the cells as the program stored them (bytes), columns first to last.
std::string row_bytes(const Console& console, int row, int first = 1, int last = 80);

// The whole screen in the golden file form: "chars" then 25 rows, "attrs"
// then 25 rows of letters.
std::string screen_dump(const Console& console);
// The same from a raw cell array of 80 x 25 (screen_image, say).
std::string cells_dump(const uint8_t* cells);

// Compares a screen with tests/golden/<name>.txt. With UPDATE_GOLDEN=1 in
// the environment the file is written instead. Gives a description of the
// differences, empty when they match.
std::string compare_with_golden(const Console& console, const std::string& name);
