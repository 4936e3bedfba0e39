// One field of the screen form.
#pragma once

#include <cstdint>

struct SCRNPARAM {
  char MSG1[10];     // label as shown on the form
  char MSG2[10];     // second label; only the Search field has one
  int16_t PSX, PSY;  // column and row of the label's first character
  int16_t PEX, PEY;  // column just past the label, and its row
  int16_t VSX, VSY;  // first cell of the value area
  int16_t VEX, VEY;  // last cell of the value area (inclusive)
  int16_t WX, WY;    // cursor start inside the value area's window
  int16_t COL, ROW, LENGTH;
  int16_t RTNTO;
  int16_t VIDATRPW1, VIDATRPW2, VIDATRVW;
  int16_t STATFL;      // entry state, 1 to 6
  uint8_t SCRBUF[41];  // the value area's cells as read back from the screen
  char STRBUF[31];     // the field's current text
};

// Field indexes of the form.
enum FieldIndex : int16_t {
  F_STATION = 0,
  F_CLASS = 1,
  F_SECTION = 2,
  F_BAND = 3,
  F_MODE = 4,
  F_LOGGER = 5,
  F_OPERATOR = 6,
  F_CONTACTS = 7,
  F_SEARCH = 8,
  F_CALL = 9,
  F_ECLASS = 10,
  F_ESECTION = 11,
  F_REMARKS = 12,
  FIELD_COUNT = 13,
};

// Entry states of STATFL.
enum EntryState : int16_t {
  ST_READY = 1,
  ST_DUPE = 2,
  ST_NEW = 3,
  ST_BACK = 4,
  ST_EMPTY = 5,
  ST_EDIT = 6,
};
