// Whether the log in use can take a change (a contact logged, edited or
// deleted). A change is shown as done only once it is on disk, so a log that
// cannot keep it takes none: one refused at load, one whose journal is off,
// a full one, and one whose band or mode is none of the lists (no submission
// and no score would ever count its contacts).
#pragma once

#include <string>

struct LogInUse;

// Why the log takes no change, for row 25, and what the operator can do,
// for row 24; both empty when it takes changes.
struct ChangeRefusal {
  std::string why;
  std::string hint;
  bool refused() const { return !why.empty(); }
};

// Any change.
ChangeRefusal refusal_of_changes(const LogInUse& log);
// One more contact: also refused once the log holds the most a log can.
ChangeRefusal refusal_of_new_contact(const LogInUse& log);
