// Why the log in use, a view of the club log, takes no change: the log's own
// reasons (its band and mode) first, then the club log's. Kept apart from the
// club work's other files, which see the club log's own kinds of refusal.
#include <utility>

#include "base/why.h"
#include "commands/club_work.h"
#include "domain/logs/change_refusal.h"
#include "domain/logs/log_in_use.h"
#include "screen/state.h"

namespace {

// The first of the log's reasons, else the club log's.
Why first_refusal(Why log, Why club) { return log.ok() ? std::move(club) : std::move(log); }

}  // namespace

// The club's refusal is asked for even when the log's comes first: a change
// refused is told once, and never later for another change.
Why ClubWork::change_refusal(State& s) {
  Why club = club_refusal();
  return first_refusal(refusal_of_log(s.log_in_use()), std::move(club));
}

Why ClubWork::new_contact_refusal(State& s) {
  Why club = club_refusal();
  const LogInUse log = s.log_in_use();
  Why refusal = refusal_of_log(log);
  if (refusal.ok()) refusal = refusal_of_full_log(log);
  return first_refusal(std::move(refusal), std::move(club));
}
