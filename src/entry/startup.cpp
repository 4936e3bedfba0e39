#include "entry/startup.h"

#include "base/text.h"
#include "commands/log_changes.h"
#include "commands/log_saves.h"
#include "domain/logs/log_saving.h"
#include "domain/settings/settings_file.h"
#include "entry/entry_loop.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/banner.h"
#include "screen/key_wait.h"
#include "screen/link_row.h"
#include "screen/main_screen.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

// Waits for one key without running the clock and discards it, the scan
// code of an extended key included. Gives false when the input ended.
static bool discard_one_key(State& s) {
  while (!s.platform.key_waiting()) {
  }
  return rest_of_key(s.platform, s.platform.read_key()) != kInputEnded;
}

// The terminal gone, the system stopping the program, or a quit key while
// the screen could not be shown: the quit sequence's saves still run, so
// the log is on disk; when it cannot be, the state keeps why. The end of a
// test script is no such stop.
static Flow end_of_run(State& s, Flow flow) {
  StopReason reason = s.platform.stop_reason();
  if (flow == Flow::kStop &&
      (reason == StopReason::kHangup || reason == StopReason::kTerminate || reason == StopReason::kQuitKey)) {
    checkpoint_log_in_use(s);
    const SaveReport saved = save_for_stop(s.log_in_use());
    show_notices(s.console, saved.notices);
    if (!saved.ok()) s.logs.unsaved_at_stop = saved.why.reason;
  }
  return flow;
}

SettingsLoad load_settings(State& s) {
  const SettingsRead read = read_settings_file(s.platform.files(), s.settings.record);
  if (!read.ok()) show_error_line(s.console, read.why.reason);
  if (read.outcome != SettingsLoad::kRead) return read.outcome;

  const SettingsRecord& p = s.settings.record;
  const char* texts[kOperatorField + 1] = {p.PCALL, p.PCLAS, p.PSECT, p.PBAND, p.PMODE, p.PLOGR, p.POPER};
  for (int i = kStationField; i <= kOperatorField; ++i) copy_text(s.form.fields[i].text, texts[i]);
  s.clock.seconds_west = p.PTIMEZONE;
  s.rate.start_tick = p.PBTIME1;
  take_zone_marks(p, s.clock);

  // The texts reach the screen as cells only, whatever bytes the file held.
  for (int i = kStationField; i <= kOperatorField; ++i) {
    const FormField& f = s.form.fields[i];
    s.console.window(f.value_column, f.value_row, f.value_last_column, f.value_last_row);
    s.console.clrscr();
    write_text(s.console, f.text, kBright, f.value_column, f.value_row);
  }
  return SettingsLoad::kRead;
}

// The GOTA station logs under its own call, whatever its settings file
// held, and row 2 says which station this is (with a hub, the club log's
// words say it).
static void take_gota_call(State& s) {
  if (s.gota_call.empty()) return;
  const FormField& f = s.form.fields[kStationField];
  copy_text(s.form.fields[kStationField].text, s.gota_call.c_str());
  copy_text(s.settings.record.PCALL, s.gota_call.c_str());
  s.console.window(f.value_column, f.value_row, f.value_last_column, f.value_last_row);
  s.console.clrscr();
  write_text(s.console, f.text, kBright, f.value_column, f.value_row);
  const std::string words = s.keeper->station_words(s.gota_call);
  if (words.empty()) return;
  s.link_row.hub = words;
  draw_link_row(s.console, s.link_row);
}

Flow run_program(State& s) {
  Console& con = s.console;
  con.normvideo();
  hide_cursor(s.console);
  compose_banner(s);
  con.puttext(1, 1, 80, 25, s.screens.screen_image);
  con.set_spare_row(kBannerSpareRow);
  if (!discard_one_key(s)) return Flow::kStop;
  compose_main_screen(s);
  con.puttext(1, 1, 80, 25, s.screens.screen_image);
  con.set_spare_row(kMainScreenSpareRow);
  load_settings(s);
  take_gota_call(s);
  load_current_log(s);
  show_counter(s);
  s.panel.skipped = 0;
  show_last_contacts(s, s.panel.skipped, s.list.newest);
  // What the links brought while the banner showed: the banner's wait took
  // their wake signal without a pass.
  background_pass(s);
  s.form.current_field = kCallField;
  con.window(16, 22, 26, 22);
  show_cursor(s.console, s.switches);
  return end_of_run(s, run_entry_loop(s));
}
