// Whether a network rig's address takes connections, found out within a
// bounded time. Hamlib opens a network port with a blocking connect() that no
// timeout of its own bounds (minutes, for a host that drops packets), so the
// link asks first with a connect of its own.
#pragma once

#include <chrono>
#include <string>

#include "platform/rig/rig_link.h"

// Connects to HOST:PORT and closes again: kNone when something accepted
// within the timeout; kRefused, kNoAnswer, kUnknownHost or kFailed else.
// Gives up early, with kFailed, when stop_fd becomes readable.
RigProblem probe_tcp(const std::string& host, const std::string& port, std::chrono::milliseconds timeout, int stop_fd);
