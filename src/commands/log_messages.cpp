#include "commands/log_messages.h"

#include "screen/command_line.h"
#include "screen/key_wait.h"
#include "screen/state.h"
#include "screen/status_line.h"

int show_until_key(State& s, const std::string& text) {
  show_error_line(s.console, text);
  return fetch_whole_key(s);
}

bool tell_save(State& s, const SaveReport& report) {
  show_notices(s.console, report.notices);
  if (report.ok()) return true;
  show_until_key(s, report.why.reason);
  restore_command_line(s);
  return false;
}
