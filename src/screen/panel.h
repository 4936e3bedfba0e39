// The last-contacts panel (rows 10 to 17) and the contact counter.
#pragma once

#include <cstdint>

#include "domain/contacts/contact.h"

// What the panel of the last contacts and the counter show.
struct PanelView {
  char KSTR[8] = {};  // the counter's text: K, or the serial number of the call just typed
  int16_t X = 0;      // the newest contacts that the panel skips: 0 shows the newest eight
  int16_t R = 0;      // the contacts DISPLAST8 stepped back over before its first row
};

struct State;

// Shows K at the Contacts field.
void DISPLCTR(State& s);
// Fills the panel with the eight contacts that end INFOX contacts before
// INFOPTR (none skipped when INFOX is 0 or negative), newest on row 17.
void DISPLAST8(State& s, int16_t INFOX, CONTACT* INFOPTR);
// Blanks the panel.
void CLRL8(State& s);
// Writes a contact's date and time texts into DATES and TIMES.
void format_contact_time(State& s, const CONTACT& c);
