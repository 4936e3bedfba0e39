#include "entry/dupe_display.h"

#include <string>

#include "domain/clock/clock.h"
#include "entry/entry_loop.h"
#include "platform/platform.h"
#include "screen/key_wait.h"
#include "screen/panel.h"
#include "screen/primitives.h"
#include "screen/screen_row.h"
#include "screen/state.h"

namespace {

// The choice box at the right of a worked contact, from column 66 of rows
// 10 to 14: double lines across, single lines down. Its rows 11 and 12 hold
// the choices, or the words in their place (nine characters each).
void draw_choice_box(State& s, const char* row11, const char* row12, bool choices) {
  using namespace cp437;
  constexpr int kLeft = 66;
  const std::string side = glyph(kVertical);
  write_text(s.console, (glyph(kDownSingleTopLeft) + glyph(kDoubleHorizontal, 9) + glyph(kDownSingleTopRight)).c_str(),
             kNormal, kLeft, 10);
  write_text(s.console, (side + row11 + side).c_str(), kNormal, kLeft, 11);
  write_text(s.console, (side + row12 + side).c_str(), kNormal, kLeft, 12);
  write_text(s.console, (side + "         " + side).c_str(), kNormal, kLeft, 13);
  write_text(s.console,
             (glyph(kUpSingleBottomLeft) + glyph(kDoubleHorizontal, 2) + "ENTER" + glyph(kDoubleHorizontal, 2) +
              glyph(kUpSingleBottomRight))
                 .c_str(),
             kNormal, kLeft, 14);
  if (choices) {
    write_text(s.console, "E", kBright, 68, 11);
    write_text(s.console, "D", kBright, 68, 12);
  }
  write_text(s.console, "ENTER", kBlinking, 69, 14);
}

// Rows 9 to 17 of the panel box, blank.
void blank_panel_rows(State& s) {
  for (int row = 9; row <= 17; ++row) write_text(s.console, blanks(kPanelWidth).c_str(), kNormal, 3, row);
}

// c's line on row 16 in reverse video, with the band and mode of its log.
void show_contact_line(State& s, const LoggedContact& c, const char* band, const char* mode) {
  constexpr int kRow = 16;
  constexpr ContactLineLook kWorked = {kReverse, kReverse, kReverse, "L-", "O-"};
  write_text(s.console, blanks(74).c_str(), kReverse, 3, kRow);
  write_contact_line(s, LineTarget::kScreen, c, kRow, kWorked, band, mode);
}

// Who made the earlier contact, under "Worked CALL" and left of the choice
// box (31 cells): the GOTA station, whose log is its own, and the position
// of the club log that logged it; empty when neither is known.
std::string logged_by_words(const State& s, const std::string& position) {
  if (s.gota_call.empty() && position.empty()) return {};
  std::string words = "logged";
  if (!s.gota_call.empty()) words += " by GOTA " + s.gota_call;
  if (!position.empty()) words += " at " + position;
  return words.substr(0, 31);
}

// "Dupe! " and the worked display up to the contact's line.
void show_dupe_frame(State& s, const std::string& position) {
  hide_cursor(s.console);
  write_text(s.console, "Dupe! ", kBright, 3, 22);
  s.console.clrscr();  // the Call field, the current text window
  blank_panel_rows(s);
  write_text(s.console, "Worked ", kNormal, 34, 12);
  write_text(s.console, s.form.fields[kCallField].text, kBright, 41, 12);
  const std::string by = logged_by_words(s, position);
  if (!by.empty()) write_text(s.console, by.c_str(), kNormal, 34, 13);
}

}  // namespace

int show_worked_contact(State& s, const LoggedContact& c) {
  show_dupe_frame(s, s.keeper->logged_by(s.list.found_index));
  draw_choice_box(s, "(E)dit   ", "(D)elete ", true);
  show_contact_line(s, c, s.form.fields[kBandField].text, s.form.fields[kModeField].text);
  ring_bell(s.console);
  return fetch_whole_key(s);
}

int show_worked_elsewhere(State& s, const WorkedElsewhere& worked) {
  show_dupe_frame(s, worked.logged_by);
  // "in the" / "FM log": the contact is edited in its own log.
  std::string log_words = worked.mode + " log";
  log_words.resize(9, ' ');
  draw_choice_box(s, "in the   ", log_words.c_str(), false);
  show_contact_line(s, worked.contact, worked.band.c_str(), worked.mode.c_str());
  ring_bell(s.console);
  return fetch_whole_key(s);
}

void show_contact_for_edit(State& s, const LoggedContact& c) {
  write_text(s.console, "Edit  ", kBright, 3, 22);
  write_text(s.console, "          ", kNormal, 16, 22);
  write_text(s.console, c.CALL, kNormal, 16, 22);
  write_text(s.console, c.CLASS, kNormal, 34, 22);
  write_text(s.console, c.SECTION, kNormal, 48, 22);
}

void place_on_panel(State& s, const LoggedContact& c, int attribute) {
  const int newer = s.list.counted() - s.list.found_index;  // c and the contacts logged after it
  s.panel.skipped = static_cast<int16_t>(newer - 4);
  show_last_contacts(s, s.panel.skipped, s.list.newest);
  write_text(s.console, c.CALL, attribute, 23, newer > 3 ? 14 : 18 - newer);
}

Flow refuse_edit(State& s, const LoggedContact& holder) {
  FormField& call = s.form.fields[kCallField];
  s.console.normvideo();
  s.switches.editing_logged = 0;
  call.entry_state = kEntryReady;
  blank_entry_line(s);
  blank_panel_rows(s);
  write_text(s.console, "Edit Aborted .. attempted to duplicate call", kNormal, 15, 14);
  write_text(s.console, call.text, kBright, 59, 14);
  write_text(s.console, "ABORT", kBright, 3, 22);
  write_text(s.console, "EDIT:", kBright, call.label_column, call.label_row);
  write_text(s.console, s.entry.found_call, kBlinking, call.value_column, call.value_row);
  ring_bell(s.console);
  hide_cursor(s.console);
  if (fetch_whole_key(s) == kInputEnded) return Flow::kStop;
  place_on_panel(s, holder, kReverse);
  blank_entry_line(s);
  write_text(s.console, "Call:", kNormal, call.label_column, call.label_row);
  show_cursor(s.console, s.switches);
  return Flow::kDone;
}
