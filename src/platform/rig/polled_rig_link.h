// The rig link: its own thread opens the rig through a session
// (rig_session.h), reads it again and again (oftener for a while after the
// dial moved), and opens it again (with a growing pause) after a failure; the
// caller's thread only ever takes a mutex.
#pragma once

#include <memory>
#include <thread>

#include "platform/rig/rig_link.h"
#include "platform/rig/rig_session.h"
#include "platform/rig/rig_target.h"
#include "platform/wake_signal.h"

class PolledRigLink : public RigLink {
 public:
  // Starts following the rig at once; wake is raised whenever the reading
  // changes, until the link is closed. The target should have passed
  // rig_target_from_options (an unknown model is never reached). Without
  // timing, the program's for that kind of rig.
  PolledRigLink(const RigTarget& target, WakeSignal& wake);
  PolledRigLink(const RigTarget& target, WakeSignal& wake, const RigLinkTiming& timing);
  // The same through a session of the caller's choice.
  PolledRigLink(std::unique_ptr<RigSession> session, WakeSignal& wake, const RigLinkTiming& timing);
  // Closes: waits at most timing.close_wait for the thread. A thread stuck in
  // a slow call of Hamlib is left to finish on its own; it touches nothing of
  // the caller's after this.
  ~PolledRigLink() override;
  PolledRigLink(const PolledRigLink&) = delete;
  PolledRigLink& operator=(const PolledRigLink&) = delete;

  RigReading reading() const override;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
