// The last-contacts panel (rows 10 to 17) and the contact counter.
#pragma once

#include <cstdint>

#include "domain/contacts/contact.h"

// What the panel of the last contacts and the counter show.
struct PanelView {
  char counter_text[12] = {};  // the counter's text: the contacts counted, or the serial number of the call just typed
  int16_t skipped = 0;         // the newest contacts that the panel skips: 0 shows the newest eight
  int16_t stepped_over = 0;    // the contacts show_last_contacts stepped back over before its first row
};

struct State;

// Shows the contacts of the log at the Contacts field.
void show_counter(State& s);
// Shows `count` there instead, as while a log is being left.
void show_count(State& s, int count);
// Fills the panel with the eight contacts that end skipped contacts before
// newest (none skipped when skipped is 0 or negative), newest on row 17.
void show_last_contacts(State& s, int16_t skipped, LoggedContact* newest);
// show_last_contacts into the panel image alone, not shown.
void render_last_contacts(State& s, int16_t skipped, LoggedContact* newest);
// Blanks the panel.
void blank_panel(State& s);
// How a contact's line looks: the attributes of its texts, of its call and of
// its labels, and the labels before the logger and the operator.
struct ContactLineLook {
  uint8_t text;  // the date, time, class, section, band, mode, logger and operator
  uint8_t call;
  uint8_t labels;
  const char* logger_label;
  const char* operator_label;
};
// The mark of a dupe in the panel of a club log, in the blank after the
// call's ten cells.
constexpr const char* kDupeMark = "D";
constexpr int kDupeMarkColumn = 33;
// Where a contact's line is written: the screen, or the panel image.
enum class LineTarget { kScreen, kPanelImage };
// Writes c's line at `row` in the panel's columns: date, time, call, class,
// section, the band and mode in use, logger and operator. date_text and time_text
// hold c's date and time after.
void write_contact_line(State& s, LineTarget target, const LoggedContact& c, int row, const ContactLineLook& look);
// The same with the band and mode of another log, where c was worked.
void write_contact_line(State& s, LineTarget target, const LoggedContact& c, int row, const ContactLineLook& look,
                        const char* band, const char* mode);
// Writes a contact's date and time texts into date_text and time_text.
void format_contact_time(State& s, const LoggedContact& c);
