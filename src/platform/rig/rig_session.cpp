#include "platform/rig/rig_session.h"

#include "platform/rig/hamlib_session.h"
#include "platform/rig/rigctld_session.h"

std::unique_ptr<RigSession> make_rig_session(const RigTarget& target, const RigLinkTiming& timing) {
  if (target.model == kRigctldModel) return std::make_unique<RigctldSession>(target, timing);
  return std::make_unique<HamlibSession>(target, timing);
}

RigLinkTiming rig_link_timing_for(const RigTarget& target) {
  RigLinkTiming timing;
  // A reading of a rigctld costs this process about a quarter of a
  // millisecond of CPU on a busy machine (three wake-ups: the pause's end and
  // the two lines of the answer): 2.5 readings a second while the dial
  // stands keep the program's idle cost under 0.1 % of a core, and put the
  // first turn of a standing dial on screen in about 200 ms.
  if (target.model == kRigctldModel) {
    timing.read_interval = std::chrono::milliseconds(400);
    timing.moving_read_interval = std::chrono::milliseconds(100);
  }
  return timing;
}
