#include "entry/rig_following.h"

#include <clocale>

#include "screen/state.h"

RigFollowing::RigFollowing(const RigTarget& target, WakeSignal& wake) {
  if (target.model == 0) return;
  // Hamlib's rig_open keeps the name that setlocale gives for LC_NUMERIC,
  // sets "C", and sets the kept name back, which the call in between has
  // freed unless it is "C" itself: in a UTF-8 locale that is a use after
  // free on the link's thread. The program formats no numbers by the locale,
  // so LC_NUMERIC is "C" before the link starts.
  std::setlocale(LC_NUMERIC, "C");
  link_ = std::make_unique<PolledRigLink>(target, wake);
  work_ = std::make_unique<RigWork>(*link_);
}

void RigFollowing::join(State& s) {
  if (work_ != nullptr) s.background.push_back(work_.get());
}
