// A real rigctld with Hamlib's dummy rig (model 1) on a free loopback port,
// for the tests of the rig link: started and stopped by its process id,
// killed and started again on the same port, its dial turned with rigctl.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

class RigctldProcess {
 public:
  // Starts it; started() tells whether it answers.
  RigctldProcess();
  ~RigctldProcess();
  RigctldProcess(const RigctldProcess&) = delete;
  RigctldProcess& operator=(const RigctldProcess&) = delete;

  bool started() const { return process_ != nullptr; }
  int port() const { return port_; }
  pid_t process_id() const { return process_ != nullptr ? process_->pid() : -1; }
  // "127.0.0.1:PORT", as --rigctld takes it.
  std::string address() const;

  // SIGKILL, as when the daemon crashes.
  void kill();
  // Starts it again on the same port; true once it answers.
  bool start();
  // rigctl -m 2 -r ADDRESS with these commands ("F", "7025000", "M", "CW",
  // "500"); true when rigctl succeeded.
  bool rigctl(const std::vector<std::string>& commands) const;

 private:
  bool start_on(int port);

  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

// The slow stand-in: slow_rig_proxy in front of a rigctld, holding each
// answer back for a while.
class SlowRigProxy {
 public:
  SlowRigProxy(int rigctld_port, int delay_ms);
  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  std::string address() const;
  // From now on each answer is held back this long.
  void set_delay(int delay_ms);
  // From now on each byte of an answer comes this long after the one before
  // (0: each answer whole again).
  void set_drip(int byte_ms);

 private:
  ChildProcess process_;
  int port_ = 0;
};
