#include "screen/status_line.h"

#include "screen/primitives.h"

void show_error_line(Console& console, const std::string& text) {
  std::string row = text.substr(0, kScreenColumns);
  row.resize(kScreenColumns, kBlank);
  write_text(console, row.c_str(), kReverse, 1, 25);
}

void show_notices(Console& console, const std::vector<std::string>& notices) {
  for (const std::string& notice : notices) show_error_line(console, notice);
}
