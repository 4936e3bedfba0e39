// Builds one 80-cell screen row of code page 437 text, piece by piece.
#pragma once

#include <string>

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

// Frame characters in code page 437.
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
}  // namespace cp437
