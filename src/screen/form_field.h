// One field of the screen form.
#pragma once

#include <cstdint>

struct FormField {
  int16_t label_column, label_row;            // column and row of the label's first character
  int16_t value_column, value_row;            // first cell of the value area
  int16_t value_last_column, value_last_row;  // last cell of the value area (inclusive)
  int16_t cursor_column, cursor_row;          // cursor start inside the value area's window
  int16_t entry_state;                        // entry state, 1 to 6
  uint8_t cells[41];                          // the value area's cells as read back from the screen
  char text[31];                              // the field's current text
};

// Field indexes of the form.
enum FieldIndex : int16_t {
  kStationField = 0,
  kClassField = 1,
  kSectionField = 2,
  kBandField = 3,
  kModeField = 4,
  kLoggerField = 5,
  kOperatorField = 6,
  kContactsField = 7,
  kSearchField = 8,
  kCallField = 9,
  kEntryClassField = 10,
  kEntrySectionField = 11,
  kRemarksField = 12,
  kFieldCount = 13,
};

// The entry states that a field's entry_state holds.
enum EntryState : int16_t {
  kEntryReady = 1,
  kEntryDupe = 2,
  kEntryNew = 3,
  kEntryBack = 4,
  kEntryEmpty = 5,
  kEntryEdit = 6,
};
