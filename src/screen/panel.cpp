#include "screen/panel.h"

#include <cstdio>

#include "base/calendar.h"
#include "platform/console.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

void blank_panel_image(State& s) {
  for (int row = 10; row <= 17; ++row) MSG2LBUF(s.screens, blanks(kPanelWidth).c_str(), kNormal, 3, row);
}

void show_panel_image(State& s) { s.console.puttext(3, 10, 78, 17, s.screens.L8SCRBUF); }

void write_contact_row(State& s, const CONTACT& c, int row) {
  format_contact_time(s, c);
  MSG2LBUF(s.screens, s.clock.DATES, kNormal, 3, row);
  MSG2LBUF(s.screens, s.clock.TIMES, kNormal, 13, row);
  MSG2LBUF(s.screens, c.CALL, kBright, 23, row);
  MSG2LBUF(s.screens, c.CLASS, kNormal, 35, row);
  MSG2LBUF(s.screens, c.SECTION, kNormal, 41, row);
  MSG2LBUF(s.screens, s.form.FIELD[F_BAND].STRBUF, kNormal, 47, row);
  MSG2LBUF(s.screens, s.form.FIELD[F_MODE].STRBUF, kNormal, 52, row);
  MSG2LBUF(s.screens, "L ", kBright, 57, row);
  MSG2LBUF(s.screens, c.LOGGER, kNormal, 59, row);
  MSG2LBUF(s.screens, "O ", kBright, 68, row);
  MSG2LBUF(s.screens, c.OPERATOR, kNormal, 70, row);
}

}  // namespace

void format_contact_time(State& s, const CONTACT& c) {
  std::snprintf(s.clock.DATES, sizeof s.clock.DATES, "%02d-%02d-%02d", c.OUTMM, c.OUTDD, two_digit_year(c.OUTYY));
  std::snprintf(s.clock.TIMES, sizeof s.clock.TIMES, "%02d:%02d:%02d", c.OUTHR, c.OUTMN, c.OUTSE);
}

// Five blanks before the count: a count that drops from five digits to four
// must not leave its old last digit standing.
void DISPLCTR(State& s) {
  std::snprintf(s.panel.KSTR, sizeof s.panel.KSTR, "%d", s.list.K);
  const SCRNPARAM& f = s.form.FIELD[F_CONTACTS];
  MSG2SCR(s.console, "     ", kNormal, f.VSX, f.VSY);
  MSG2SCR(s.console, s.panel.KSTR, kBright, f.VSX, f.VSY);
}

void DISPLAST8(State& s, int16_t INFOX, CONTACT* INFOPTR) {
  CONTACT* c = INFOPTR;
  for (s.panel.R = 0; s.panel.R < INFOX && c != nullptr; ++s.panel.R) c = c->PRIOR;
  blank_panel_image(s);
  for (int row = 17; row >= 10 && c != nullptr; --row, c = c->PRIOR) write_contact_row(s, *c, row);
  show_panel_image(s);
}

void CLRL8(State& s) {
  blank_panel_image(s);
  show_panel_image(s);
}
