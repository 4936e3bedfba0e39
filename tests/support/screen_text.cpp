#include "support/screen_text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "support/temp_folder.h"

#ifndef GOLDEN_DIR
#define GOLDEN_DIR "tests/golden"
#endif

char attribute_letter(uint8_t attribute) {
  switch (attribute) {
    case 7:
      return '.';
    case 15:
      return 'B';
    case 14:
      return 'Y';
    case 112:
      return 'R';
    case 135:
      return 'k';
    case 143:
      return 'K';
    case 4:
      return '4';
    case 6:
      return '6';
    case 1:
      return 'u';
    case 0x20:
      return '_';
    default:
      return '?';
  }
}

static std::string glyphs(const uint8_t* cells, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    char buffer[4];
    int length = 0;
    append_utf8(cp437_to_unicode(cells[i * 2]), buffer, length);
    out.append(buffer, static_cast<size_t>(length));
  }
  return out;
}

static const uint8_t* cell_of(const Console& console, int column, int row) {
  return console.cells() + ((row - 1) * 80 + column - 1) * 2;
}

std::string row_text(const Console& console, int row, int first, int last) {
  return glyphs(cell_of(console, first, row), last - first + 1);
}

std::string row_attributes(const Console& console, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) out += attribute_letter(cell_of(console, column, row)[1]);
  return out;
}

std::string row_bytes(const Console& console, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) out += static_cast<char>(cell_of(console, column, row)[0]);
  return out;
}

std::string cells_dump(const uint8_t* cells) {
  std::ostringstream out;
  out << "chars\n";
  for (int row = 0; row < 25; ++row) out << glyphs(cells + row * 160, 80) << "\n";
  out << "attrs\n";
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) out << attribute_letter(cells[row * 160 + column * 2 + 1]);
    out << "\n";
  }
  return out.str();
}

std::string screen_dump(const Console& console) { return cells_dump(console.cells()); }

static std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string compare_with_golden(const Console& console, const std::string& name) {
  const std::string path = std::string(GOLDEN_DIR) + "/" + name + ".txt";
  const std::string actual = screen_dump(console);
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return {};
  }
  const std::string expected = read_file_text(path);
  if (expected.empty()) return "no golden file " + path;
  if (expected == actual) return {};
  std::vector<std::string> want = split_lines(expected), got = split_lines(actual);
  std::ostringstream report;
  report << "screen differs from " << path << ":\n";
  for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string w = i < want.size() ? want[i] : "<none>";
    const std::string g = i < got.size() ? got[i] : "<none>";
    if (w != g) report << "line " << i << "\n  want: " << w << "\n  got:  " << g << "\n";
  }
  return report.str();
}
