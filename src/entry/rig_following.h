// The rig beside the program in the terminal: the link that reads it on a
// thread of its own, and the work that shows it and follows it between
// contacts. Nothing at all when no rig is named.
#pragma once

#include <memory>

#include "commands/rig_work.h"
#include "platform/rig/polled_rig_link.h"

struct State;

class RigFollowing {
 public:
  // Starts the link when the target names a rig (model other than 0).
  RigFollowing(const RigTarget& target, WakeSignal& wake);
  // The work joins the state's work beside the key path. The state must
  // not outlive this.
  void join(State& s);

 private:
  std::unique_ptr<PolledRigLink> link_;
  std::unique_ptr<RigWork> work_;  // ends before the link it reads
};
