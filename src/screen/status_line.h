// Messages on row 25 that the operator must see.
#pragma once

#include <string>
#include <vector>

class Console;

// Writes a message in reverse video over row 25 (the rest of the row blank).
void show_error_line(Console& console, const std::string& text);
// Shows each text over row 25, in order.
void show_notices(Console& console, const std::vector<std::string>& notices);
