// Whether the log in use can take a change (a contact logged, edited or
// deleted). A change is shown as done only once it is on disk, so a log that
// cannot keep it takes none: one refused at load, one whose journal is off,
// a full one, and one whose band or mode is none of the lists (no submission
// and no score would ever count its contacts). Each gives ok when the log
// takes the change; else why not, for row 25, and what the operator can do,
// for row 24.
#pragma once

#include "base/why.h"

struct LogInUse;

// The log's own reasons, whoever keeps its changes: its band and mode, and
// its file refused at load.
Why refusal_of_log(const LogInUse& log);
// The reasons of its own journal: off since a write failed, or none kept.
Why refusal_of_journal(const LogInUse& log);
// One more contact: refused once the log holds the most a log can.
Why refusal_of_full_log(const LogInUse& log);

// Any change of the log kept in its own journal: the log's reasons, then
// the journal's.
Why refusal_of_changes(const LogInUse& log);
// One more contact of the log kept in its own journal: then a full log.
Why refusal_of_new_contact(const LogInUse& log);
