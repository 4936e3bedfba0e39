// Builds one 80-cell screen row of code page 437 text, piece by piece.
#pragma once

#include <string>

#include "platform/cp437.h"

class ScreenRow {
 public:
  ScreenRow() : text_(80, ' ') {}
  // Puts text at a 1-based column.
  ScreenRow& at(int column, const std::string& text) {
    text_.replace(static_cast<size_t>(column - 1), text.size(), text);
    return *this;
  }
  // Repeats one character over columns first to last.
  ScreenRow& fill(int first, int last, char ch) {
    for (int column = first; column <= last; ++column) text_[static_cast<size_t>(column - 1)] = ch;
    return *this;
  }
  const char* c_str() const { return text_.c_str(); }

 private:
  std::string text_;
};

// `count` times a glyph.
inline std::string glyph(char c, int count = 1) { return std::string(static_cast<size_t>(count), c); }
