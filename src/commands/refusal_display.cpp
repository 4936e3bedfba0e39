#include "commands/refusal_display.h"

#include <string>

#include "domain/clock/clock.h"
#include "domain/logs/log_in_use.h"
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
  MSG2SCR(s.console, row.c_str(), attribute, 1, kHintRow);
}

// The log's own reasons with the club log in place of its journal, which
// is not written while a hub is named.
Why refusal_in_club(State& s, bool new_contact) {
  Journal standing_in = s.journal;
  standing_in.file = "club";
  standing_in.refusal.clear();
  LogInUse log{s.platform, s.list, s.logs, standing_in, s.settings, s.clock, s.rate, s.station()};
  Why refusal = new_contact ? refusal_of_new_contact(log) : refusal_of_changes(log);
  const Why club = s.shared->refusal();
  if (refusal.ok() && !club.ok()) refusal = club;
  return refusal;
}

}  // namespace

Why change_refusal(State& s) {
  return s.shared != nullptr ? refusal_in_club(s, false) : refusal_of_changes(s.log_in_use());
}

Why new_contact_refusal(State& s) {
  return s.shared != nullptr ? refusal_in_club(s, true) : refusal_of_new_contact(s.log_in_use());
}

void show_refusal(State& s, const char* what, const Why& refusal) {
  show_error_line(s.console, std::string(what) + ": " + refusal.reason);
  write_hint(s, refusal.hint, kReverse);
  BEEP(s.console);
  wait_for_key(s);
  write_hint(s, "", kNormal);
  restore_command_line(s);
}
