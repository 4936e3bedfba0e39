#include "commands/refusal_display.h"

#include <string>

#include "platform/platform.h"
#include "screen/command_line.h"
#include "screen/key_wait.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

constexpr int kHintRow = 24;  // blank on the main screen

void write_hint(State& s, const std::string& text, int attribute) {
  std::string row = text.substr(0, 80);
  row.resize(80, ' ');
  write_text(s.console, row.c_str(), attribute, 1, kHintRow);
}

}  // namespace

void show_refusal(State& s, const char* what, const Why& refusal) {
  show_error_line(s.console, std::string(what) + ": " + refusal.reason);
  write_hint(s, refusal.hint, kReverse);
  ring_bell(s.console);
  wait_for_key(s);
  write_hint(s, "", kNormal);
  restore_command_line(s);
}
