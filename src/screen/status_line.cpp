#include "screen/status_line.h"

#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/state.h"

void show_error_line(State& s, const std::string& text) {
  std::string row = text.substr(0, 80);
  row.resize(80, ' ');
  MSG2SCR(s, row.c_str(), kReverse, 1, 25);
}
