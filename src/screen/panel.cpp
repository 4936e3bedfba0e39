#include "screen/panel.h"

#include <cstdio>
#include <vector>

#include "base/calendar.h"
#include "platform/console.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

void blank_panel_image(State& s) {
  for (int row = 10; row <= 17; ++row) write_panel_image_text(s.screens, blanks(kPanelWidth).c_str(), kNormal, 3, row);
}

void show_panel_image(State& s) { s.console.puttext(3, 10, 78, 17, s.screens.panel_image); }

// A row of the panel: the texts normal, the call and the labels bright.
constexpr ContactLineLook kPanelRow = {kNormal, kBright, kBright, "L ", "O "};

}  // namespace

void write_contact_line(State& s, LineTarget target, const LoggedContact& c, int row, const ContactLineLook& look) {
  write_contact_line(s, target, c, row, look, s.form.fields[kBandField].text, s.form.fields[kModeField].text);
}

void write_contact_line(State& s, LineTarget target, const LoggedContact& c, int row, const ContactLineLook& look,
                        const char* band, const char* mode) {
  auto put = [&](const char* text, uint8_t attribute, int column) {
    if (target == LineTarget::kScreen)
      write_text(s.console, text, attribute, column, row);
    else
      write_panel_image_text(s.screens, text, attribute, column, row);
  };
  format_contact_time(s, c);
  put(s.clock.date_text, look.text, 3);
  put(s.clock.time_text, look.text, 13);
  put(c.CALL, look.call, 23);
  put(c.CLASS, look.text, 35);
  put(c.SECTION, look.text, 41);
  put(band, look.text, 47);
  put(mode, look.text, 52);
  put(look.logger_label, look.labels, 57);
  put(c.LOGGER, look.text, 59);
  put(look.operator_label, look.labels, 68);
  put(c.OPERATOR, look.text, 70);
}

void format_contact_time(State& s, const LoggedContact& c) {
  std::snprintf(s.clock.date_text, sizeof s.clock.date_text, "%02d-%02d-%02d", c.OUTMM, c.OUTDD,
                two_digit_year(c.OUTYY));
  std::snprintf(s.clock.time_text, sizeof s.clock.time_text, "%02d:%02d:%02d", c.OUTHR, c.OUTMN, c.OUTSE);
}

// Five blanks before the count: a count that drops from five digits to four
// must not leave its old last digit standing.
void show_counter(State& s) { show_count(s, s.list.counted()); }

void show_count(State& s, int count) {
  std::snprintf(s.panel.counter_text, sizeof s.panel.counter_text, "%d", count);
  const FormField& f = s.form.fields[kContactsField];
  write_text(s.console, "     ", kNormal, f.value_column, f.value_row);
  write_text(s.console, s.panel.counter_text, kBright, f.value_column, f.value_row);
}

void render_last_contacts(State& s, int16_t skipped, LoggedContact* newest) {
  LoggedContact* c = newest;
  for (s.panel.stepped_over = 0; s.panel.stepped_over < skipped && c != nullptr; ++s.panel.stepped_over) c = c->older;
  blank_panel_image(s);
  // A club log may hold a later contact of a call worked before: marked as
  // the dupe it is. Alone, a log never does (the dupe check keeps it out).
  constexpr int kRows = 8;
  const std::vector<bool> later_dupes = c != nullptr ? s.keeper->later_dupes(*c, kRows) : std::vector<bool>();
  for (size_t shown = 0; shown < kRows && c != nullptr; ++shown, c = c->older) {
    const int row = 17 - static_cast<int>(shown);
    write_contact_line(s, LineTarget::kPanelImage, *c, row, kPanelRow);
    if (shown < later_dupes.size() && later_dupes[shown])
      write_panel_image_text(s.screens, kDupeMark, kReverse, kDupeMarkColumn, row);
  }
}

void show_last_contacts(State& s, int16_t skipped, LoggedContact* newest) {
  render_last_contacts(s, skipped, newest);
  show_panel_image(s);
}

void blank_panel(State& s) {
  blank_panel_image(s);
  show_panel_image(s);
}
