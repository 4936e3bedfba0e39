// One connection to a rigctld (Hamlib's model 2), spoken to in its own text
// protocol (rigctld_protocol.h) without Hamlib: a reading is one write and a
// read or two. The whole answer must come within the answer timeout, however
// it trickles in: a rigctld that sends a byte now and then has not answered.
#pragma once

#include <string>
#include <vector>

#include "platform/rig/rig_session.h"

class RigctldSession : public RigSession {
 public:
  RigctldSession(const RigTarget& target, const RigLinkTiming& timing);
  ~RigctldSession() override;
  RigctldSession(const RigctldSession&) = delete;
  RigctldSession& operator=(const RigctldSession&) = delete;

  bool is_open() const override { return fd_ >= 0; }
  RigProblem open(int stop_fd) override;
  RigProblem read(uint64_t& frequency_hertz, std::string& mode, int stop_fd) override;
  void close() override;

 private:
  // Sends the question and takes its answer's lines until `complete` says
  // they are all there, by one deadline; kNone then.
  template <typename Complete>
  RigProblem exchange(const std::string& question, int stop_fd, std::vector<std::string>& lines, Complete complete);

  RigTarget target_;
  RigLinkTiming timing_;
  int fd_ = -1;
  bool vfo_named_ = false;  // the rigctld wants the VFO after each command
  std::string pending_;     // bytes read past the last whole line
};
