#include "screen/command_line.h"

#include "screen/primitives.h"
#include "screen/state.h"

namespace {

constexpr const char* kCommandLine = " ALT   (B)and (C)lass (L)ogr (M)ode (O)per (Q)uit (R)cl (S)ect (T)zone (U)til   ";

struct Highlight {
  const char* text;
  int column;
};

constexpr Highlight kHighlights[] = {
    {"ALT", 2}, {"B", 9},  {"C", 16}, {"L", 24}, {"M", 31}, {"O", 38},
    {"Q", 45},  {"R", 52}, {"S", 58}, {"T", 65}, {"U", 73},
};

}  // namespace

void write_command_line(uint8_t* screen) {
  write_screen_text(screen, kCommandLine, kNormal, 1, 25);
  for (const Highlight& h : kHighlights) write_screen_text(screen, h.text, kBright, h.column, 25);
}

void restore_command_line(State& s) {
  write_text(s.console, blanks(kScreenColumns).c_str(), kNormal, 1, 25);
  write_command_line(s.console.cells());
  show_cursor(s.console, s.switches);
}
