// The form of the main screen: its fields and the field being handled, and
// what the entry line (row 22) is working on.
#pragma once

#include <cstdint>

#include "domain/contacts/contact.h"
#include "domain/rules/second_enter.h"
#include "domain/settings/station_texts.h"
#include "screen/form_field.h"

struct Form {
  FormField fields[kFieldCount];  // the fields, by FieldIndex: positions, states and texts
  int16_t current_field = 0;      // the field edited now, or next by the entry loop
  SecondEnter second_enter;       // a class or section refused at its Enter, waiting for a second one
};

// The texts of the station fields (Station to Operator).
inline StationTexts station_texts(const Form& form) {
  const FormField* f = form.fields;
  return {f[kStationField].text, f[kClassField].text,  f[kSectionField].text, f[kBandField].text,
          f[kModeField].text,    f[kLoggerField].text, f[kOperatorField].text};
}

// The contact the entry line works on.
struct EntryLine {
  char found_call[11] = {};        // the call of the contact found or edited, as it was found
  LoggedContact* found = nullptr;  // the contact found by the last search, or being edited
  LoggedContact* built = nullptr;  // the contact just built from the entry line, null when there was no memory
};
