// Messages on row 25 that the operator must see.
#pragma once

#include <string>

class Console;

// Writes a message in reverse video over row 25 (the rest of the row blank).
void show_error_line(Console& console, const std::string& text);
