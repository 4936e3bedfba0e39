// The rig link through Hamlib: its own thread opens the rig, reads it about
// once a second, and opens it again (with a growing pause) after a failure;
// the caller's thread only ever takes a mutex.
#pragma once

#include <memory>
#include <thread>

#include "platform/rig/rig_link.h"
#include "platform/rig/rig_target.h"
#include "platform/wake_signal.h"

class HamlibRigLink : public RigLink {
 public:
  // Starts following the rig at once; wake is raised whenever the reading
  // changes, until the link is closed. The target should have passed
  // rig_target_from_options (an unknown model is never reached).
  HamlibRigLink(const RigTarget& target, WakeSignal& wake, const RigLinkTiming& timing = RigLinkTiming());
  // Closes: waits at most timing.close_wait for the thread. A thread stuck in
  // a slow call of Hamlib is left to finish on its own; it touches nothing of
  // the caller's after this.
  ~HamlibRigLink() override;
  HamlibRigLink(const HamlibRigLink&) = delete;
  HamlibRigLink& operator=(const HamlibRigLink&) = delete;

  RigReading reading() const override;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
