// Messages on row 25 that the operator must see.
#pragma once

#include <string>

struct State;

// Writes a message in reverse video over row 25 (the rest of the row blank).
void show_error_line(State& s, const std::string& text);
// The program's words for a failed file operation with the reason, such as
// "unable to open out file fd20CW.log: No space left on device".
std::string file_error_text(const std::string& words, const std::string& name, int error);
