// The fields of the screen form with their initial contents.
#pragma once

#include "screen/form_field.h"

// Fills fields with the form's built-in table: positions, states and texts.
void init_field_table(FormField* fields);

// Width of a field's value area in cells.
inline int field_width(const FormField& field) { return field.value_last_column - field.value_column + 1; }
