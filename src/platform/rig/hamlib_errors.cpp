#include "platform/rig/hamlib_errors.h"

#include <hamlib/rig.h>

namespace {

struct ErrorProblem {
  int error;  // Hamlib's error code, positive
  RigProblem problem;
};

// An I/O error while open means the connection broke; at opening, that the
// port cannot be opened (the opening says so itself).
constexpr ErrorProblem kErrorProblems[] = {
    {RIG_ETIMEOUT, RigProblem::kNoAnswer}, {RIG_EPROTO, RigProblem::kBadAnswer}, {RIG_ERJCTED, RigProblem::kBadAnswer},
    {RIG_BUSERROR, RigProblem::kLost},     {RIG_BUSBUSY, RigProblem::kNoAnswer}, {RIG_EIO, RigProblem::kLost},
};

int positive(int status) { return status < 0 ? -status : status; }

}  // namespace

RigProblem problem_of_hamlib_error(int status) {
  for (const ErrorProblem& entry : kErrorProblems)
    if (entry.error == positive(status)) return entry.problem;
  return RigProblem::kFailed;
}

bool hamlib_error_is_not_told(int status) { return positive(status) == RIG_ENAVAIL || positive(status) == RIG_ENIMPL; }
