// One opening of the rig through Hamlib's backends; see rig_session.h.
// Hamlib's calls cannot be ended early: a read waits out the answer timeout.
#pragma once

#include "platform/rig/rig_session.h"

struct s_rig;

class HamlibSession : public RigSession {
 public:
  HamlibSession(const RigTarget& target, const RigLinkTiming& timing);
  ~HamlibSession() override;
  HamlibSession(const HamlibSession&) = delete;
  HamlibSession& operator=(const HamlibSession&) = delete;

  bool is_open() const override { return rig_ != nullptr; }
  RigProblem open(int stop_fd) override;
  RigProblem read(uint64_t& frequency_hertz, std::string& mode, int stop_fd) override;
  void close() override;

 private:
  RigTarget target_;
  RigLinkTiming timing_;
  s_rig* rig_ = nullptr;
};
