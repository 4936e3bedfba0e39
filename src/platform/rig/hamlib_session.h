// One opening of the rig through Hamlib: open, read frequency and mode,
// close. Every call may wait for the rig (bounded by the answer timeout), so
// only the link's own thread uses a session.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rig/rig_link.h"
#include "platform/rig/rig_target.h"

struct s_rig;

class HamlibSession {
 public:
  HamlibSession(const RigTarget& target, const RigLinkTiming& timing);
  ~HamlibSession();
  HamlibSession(const HamlibSession&) = delete;
  HamlibSession& operator=(const HamlibSession&) = delete;

  bool is_open() const { return rig_ != nullptr; }
  // Opens the rig; kNone when it answered. Gives up early when stop_fd
  // becomes readable.
  RigProblem open(int stop_fd);
  // Reads frequency and mode; kNone when the rig answered. The mode is "" for
  // a rig that cannot tell it.
  RigProblem read(uint64_t& frequency_hertz, std::string& mode);
  // Closes and forgets the rig; the next open starts afresh.
  void close();

 private:
  RigTarget target_;
  RigLinkTiming timing_;
  s_rig* rig_ = nullptr;
};
