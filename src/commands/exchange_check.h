// The check of a class or a section at the Enter that finishes its field:
// the entry line's and the station's own. A text of no list is not taken at
// the first Enter (row 25 says why, with the bell); a second Enter on the
// same text takes it all the same.
#pragma once

#include "domain/rules/second_enter.h"

struct State;

// Whether the text finished in `field` is taken now. One that is not waits
// for its second Enter, and row 25 says why until the field is finished again.
bool exchange_text_taken(State& s, CheckedField field, const char* text);
// The field was left another way (Shift-Tab, an abandoned entry, a quit): a
// refused text waits no more, and row 25 shows the command line again.
void forget_refused_text(State& s);
// Row 25 shows the command line again when a refusal is on it: once its
// field is finished again.
void clear_refusal_line(State& s);
