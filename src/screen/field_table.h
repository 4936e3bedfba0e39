// The fields of the screen form with their initial contents.
#pragma once

#include "screen/scrnparam.h"

// Fills FIELD with the form's built-in table: positions, states and texts.
void init_field_table(SCRNPARAM* FIELD);

// Width of a field's value area in cells.
inline int field_width(const SCRNPARAM& field) { return field.VEX - field.VSX + 1; }
