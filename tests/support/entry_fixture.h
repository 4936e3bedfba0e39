// A log built in memory and the main screen as start-up leaves it, for the
// tests of the field editor and the entry loop.
#pragma once

#include <string>

#include "base/text.h"
#include "commands/log_changes.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_saving.h"
#include "entry/entry_loop.h"
#include "screen/main_screen.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "support/session.h"

// The call of the i-th contact (0 for the oldest) of fill_log.
inline std::string call_of(int i) { return "N" + std::to_string(i + 1) + "Q"; }

// Appends one contact at the tail of the list and counts it.
inline LoggedContact* add_contact(Session& t, const std::string& call, const char* class_text = "2A",
                                  const char* section = "CT", int minute = 0, int second = 0) {
  State& s = t.state;
  LoggedContact* c = obtain_contact(t.state.list);
  *c = LoggedContact{};
  copy_text(c->OPERATOR, "OPS");
  copy_text(c->LOGGER, "LOGS");
  copy_text(c->CALL, call.c_str());
  copy_text(c->CLASS, class_text);
  copy_text(c->SECTION, section);
  c->OUTHR = 17;
  c->OUTMN = static_cast<int8_t>(minute);
  c->OUTSE = static_cast<int8_t>(second);
  c->OUTMM = 6;
  c->OUTDD = 27;
  c->OUTYY = 126;
  s.list.oldest = store_contact(s.list, c, s.list.oldest);
  return c;
}

// A log of `count` contacts with the calls of call_of, one a minute.
inline void fill_log(Session& t, int count) {
  for (int i = 0; i < count; ++i) add_contact(t, call_of(i), "2A", "CT", i % 60, 0);
}

// The list written as the log of the current band and mode and read back, as
// start-up reads it: the journal is then bound to that log, so the changes
// the entry loop makes reach the disk, as they must before they are shown.
inline void save_and_reload(Session& t) {
  State& s = t.state;
  t.folder.write(log_file_of(s.log_in_use(), LogFileKind::kLog), encode_log(s.list));
  load_current_log(s);
}

// The main screen with the counter and the panel shown, the cursor in the
// Call field: where start-up hands over to the entry loop.
inline void show_main_screen(Session& t) {
  State& s = t.state;
  compose_main_screen(s);
  t.console().puttext(1, 1, 80, 25, s.screens.screen_image);
  show_counter(s);
  s.panel.skipped = 0;
  show_last_contacts(s, s.panel.skipped, s.list.newest);
  s.form.current_field = kCallField;
  t.console().window(16, 22, 26, 22);
  show_cursor(s.console, s.switches);
}

// The contacts of the list from the oldest, by call.
inline std::string list_calls(const State& s) {
  std::string out;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer)
    out += std::string(out.empty() ? "" : " ") + c->CALL;
  return out;
}
