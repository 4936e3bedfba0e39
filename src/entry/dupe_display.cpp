#include "entry/dupe_display.h"

#include <string>

#include "domain/clock/clock.h"
#include "entry/entry_loop.h"
#include "platform/platform.h"
#include "screen/key_wait.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

constexpr const char* kPanelBlank =
    "                                                                            ";  // 76

struct BoxLine {
  const char* text;
  int attribute;
  int column;
  int row;
};

// The choice box at the right of a worked contact.
// clang-format off
constexpr BoxLine kChoiceBox[] = {
    {"\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8", 7, 66, 10},
    {"\xB3(E)dit   \xB3", 7, 66, 11},
    {"\xB3(D)elete \xB3", 7, 66, 12},
    {"\xB3         \xB3", 7, 66, 13},
    {"\xD4\xCD\xCD" "ENTER" "\xCD\xCD\xBE", 7, 66, 14},  // split: "\xCDE" would be one escape
    {"E", 15, 68, 11},
    {"D", 15, 68, 12},
    {"ENTER", 135, 69, 14},
};
// clang-format on

// Rows 9 to 17 of the panel box, blank.
void blank_panel_rows(State& s) {
  for (int row = 9; row <= 17; ++row) MSG2SCR(s, kPanelBlank, 7, 3, row);
}

// c's line on row 16 in reverse video.
void show_contact_line(State& s, const CONTACT& c) {
  constexpr int kRow = 16;
  constexpr int kReverse = 112;
  MSG2SCR(s, std::string(74, ' ').c_str(), kReverse, 3, kRow);
  format_contact_time(s, c);
  MSG2SCR(s, s.clock.DATES, kReverse, 3, kRow);
  MSG2SCR(s, s.clock.TIMES, kReverse, 13, kRow);
  MSG2SCR(s, c.CALL, kReverse, 23, kRow);
  MSG2SCR(s, c.CLASS, kReverse, 35, kRow);
  MSG2SCR(s, c.SECTION, kReverse, 41, kRow);
  MSG2SCR(s, s.form.FIELD[F_BAND].STRBUF, kReverse, 47, kRow);
  MSG2SCR(s, s.form.FIELD[F_MODE].STRBUF, kReverse, 52, kRow);
  MSG2SCR(s, "L-", kReverse, 57, kRow);
  MSG2SCR(s, c.LOGGER, kReverse, 59, kRow);
  MSG2SCR(s, "O-", kReverse, 68, kRow);
  MSG2SCR(s, c.OPERATOR, kReverse, 70, kRow);
}

}  // namespace

int show_worked_contact(State& s, const CONTACT& c) {
  CUROFF(s);
  MSG2SCR(s, "Dupe! ", 15, 3, 22);
  s.console.clrscr();  // the Call field, the current text window
  blank_panel_rows(s);
  MSG2SCR(s, "Worked ", 7, 34, 12);
  MSG2SCR(s, s.form.FIELD[F_CALL].STRBUF, 15, 41, 12);
  for (const BoxLine& line : kChoiceBox) MSG2SCR(s, line.text, line.attribute, line.column, line.row);
  show_contact_line(s, c);
  BEEP(s);
  return fetch_whole_key(s);
}

void show_contact_for_edit(State& s, const CONTACT& c) {
  MSG2SCR(s, "Edit  ", 15, 3, 22);
  MSG2SCR(s, "          ", 7, 16, 22);
  MSG2SCR(s, c.CALL, 7, 16, 22);
  MSG2SCR(s, c.CLASS, 7, 34, 22);
  MSG2SCR(s, c.SECTION, 7, 48, 22);
}

void place_on_panel(State& s, const CONTACT& c, int attribute) {
  const int newer = s.list.K - s.list.Z;  // c and the contacts logged after it
  s.panel.X = static_cast<int16_t>(newer - 4);
  DISPLAST8(s, s.panel.X, s.list.LAST);
  MSG2SCR(s, c.CALL, attribute, 23, newer > 3 ? 14 : 18 - newer);
}

Flow refuse_edit(State& s, const CONTACT& holder) {
  SCRNPARAM& call = s.form.FIELD[F_CALL];
  s.console.normvideo();
  s.switches.SW3 = 0;
  call.STATFL = ST_READY;
  CLRRCD(s);
  blank_panel_rows(s);
  MSG2SCR(s, "Edit Aborted .. attempted to duplicate call", 7, 15, 14);
  MSG2SCR(s, call.STRBUF, 15, 59, 14);
  MSG2SCR(s, "ABORT", 15, 3, 22);
  MSG2SCR(s, "EDIT:", 15, call.PSX, call.PSY);
  MSG2SCR(s, s.entry.CALLTEMP, 135, call.VSX, call.VSY);
  BEEP(s);
  CUROFF(s);
  if (fetch_whole_key(s) == kInputEnded) return Flow::kStop;
  place_on_panel(s, holder, 112);
  CLRRCD(s);
  MSG2SCR(s, "Call:", 7, call.PSX, call.PSY);
  CURON(s);
  return Flow::kDone;
}
