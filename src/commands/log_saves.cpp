#include "commands/log_saves.h"

#include <string>

#include "commands/log_messages.h"
#include "domain/logs/log_in_use.h"
#include "domain/logs/log_saving.h"
#include "screen/state.h"
#include "screen/status_line.h"

void checkpoint_log_in_use(State& s) {
  const Why checked = s.keeper->checkpoint(s);
  if (!checked.ok()) show_error_line(s.console, checked.reason);
}

bool save_current_log(State& s) {
  checkpoint_log_in_use(s);
  return tell_save(s, write_current_log(s.log_in_use()));
}

bool save_settings(State& s) { return tell_save(s, write_settings(s.log_in_use())); }

bool save_for_band_change(State& s) {
  checkpoint_log_in_use(s);
  return tell_save(s, write_settings_and_log(s.log_in_use(), false));
}

bool save_backup(State& s) {
  checkpoint_log_in_use(s);
  return tell_save(s, write_settings_and_log(s.log_in_use(), true));
}
