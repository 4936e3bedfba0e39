#include "entry/rig_following.h"

#include "screen/state.h"

RigFollowing::RigFollowing(const RigTarget& target, WakeSignal& wake) {
  if (target.model == 0) return;
  link_ = std::make_unique<HamlibRigLink>(target, wake);
  work_ = std::make_unique<RigWork>(*link_);
}

void RigFollowing::join(State& s) {
  if (work_ != nullptr) s.background.push_back(work_.get());
}
