#include "screen/status_line.h"

#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/state.h"

void show_error_line(State& s, const std::string& text) {
  std::string row = text.substr(0, 80);
  row.resize(80, ' ');
  MSG2SCR(s, row.c_str(), 112, 1, 25);
}

std::string file_error_text(const std::string& words, const std::string& name, int error) {
  std::string text = words;
  if (!name.empty()) text += " " + name;
  if (error != 0) text += ": " + error_text(error);
  return text;
}
