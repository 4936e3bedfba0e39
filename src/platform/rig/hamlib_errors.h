// Hamlib's error codes as the operator would put them: the same codes come
// back from Hamlib's calls and, as "RPRT -N", from a rigctld.
#pragma once

#include "platform/rig/rig_link.h"

// The problem for a Hamlib status or error code (either sign); kFailed for
// one of no known meaning.
RigProblem problem_of_hamlib_error(int status);

// Whether the code says that the rig cannot tell this at all (not
// available, not implemented), as opposed to a failure.
bool hamlib_error_is_not_told(int status);
