// Whether the log in use can take a change (a contact logged, edited or
// deleted). A change is shown as done only once it is on disk, so a log that
// cannot keep it takes none: one refused at load, one whose journal is off,
// a full one, and one whose band or mode is none of the lists (no submission
// and no score would ever count its contacts).
#pragma once

#include "base/why.h"

struct LogInUse;

// Ok when the log takes any change; else why not, for row 25, and what the
// operator can do, for row 24.
Why refusal_of_changes(const LogInUse& log);
// The same for one more contact: also refused once the log holds the most a
// log can.
Why refusal_of_new_contact(const LogInUse& log);
