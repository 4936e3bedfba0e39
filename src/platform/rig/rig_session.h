// One opening of the rig at a time: open, read frequency and mode, close.
// Every call may wait for the rig (bounded by the link's timeouts), so only
// the link's own thread uses a session. Two kinds: Hamlib's backends for the
// radios it drives (hamlib_session.h), and rigctld's own text protocol for
// Hamlib's model 2 (rigctld_session.h), which costs a few system calls a
// reading where Hamlib's network backend costs many times more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rig/rig_link.h"
#include "platform/rig/rig_target.h"

class RigSession {
 public:
  virtual ~RigSession() = default;

  virtual bool is_open() const = 0;
  // Opens the rig; kNone when it answered. Gives up early when stop_fd
  // becomes readable.
  virtual RigProblem open(int stop_fd) = 0;
  // Reads frequency and mode; kNone when the rig answered. The mode is "" for
  // a rig that cannot tell it. May give up early when stop_fd becomes
  // readable.
  virtual RigProblem read(uint64_t& frequency_hertz, std::string& mode, int stop_fd) = 0;
  // Closes and forgets the rig; the next open starts afresh.
  virtual void close() = 0;
};

// The session for the target: rigctld's protocol for model 2, Hamlib for
// every other model.
std::unique_ptr<RigSession> make_rig_session(const RigTarget& target, const RigLinkTiming& timing);

// The link's times for the target: a rigctld is read often (each reading
// costs it and us little), a radio through Hamlib's backends about once a
// second while its dial stands, and oftener while it moves.
RigLinkTiming rig_link_timing_for(const RigTarget& target);
