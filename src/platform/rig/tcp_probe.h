// A connection to a network rig, made within a bounded time. Hamlib opens a
// network port with a blocking connect() that no timeout of its own bounds
// (minutes, for a host that drops packets), so the link asks first with a
// connect of its own; rigctld's own protocol uses the connection itself.
#pragma once

#include <chrono>
#include <string>

#include "platform/rig/rig_link.h"

// Connects to HOST:PORT: kNone with the connected socket (non-blocking,
// close-on-exec) in `connected`, which the caller closes; else -1 there and
// the problem as below.
RigProblem connect_tcp(const std::string& host, const std::string& port, std::chrono::milliseconds timeout, int stop_fd,
                       int& connected);

// Connects to HOST:PORT and closes again: kNone when something accepted
// within the timeout; kRefused, kNoAnswer, kUnknownHost or kFailed else.
// Gives up early, with kFailed, when stop_fd becomes readable.
RigProblem probe_tcp(const std::string& host, const std::string& port, std::chrono::milliseconds timeout, int stop_fd);
