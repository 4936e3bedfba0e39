// A TCP proxy of a test on 127.0.0.1 in front of one port of 127.0.0.1,
// which the test can cut and restore: the network between a position and a
// hub, or between two hubs, made to fail on purpose. Its own thread moves
// the bytes, so a peer that stops reading holds up only its own connection.
#pragma once

#include <atomic>
#include <thread>

class FaultProxy {
 public:
  // How a cut looks to both ends.
  enum class Cut {
    kNone,
    kClosed,  // every connection closed, new ones closed as they come: a peer gone
    kSilent,  // connections stay up but nothing passes: a black hole, found out only by pings
  };

  // Listens on a port of 127.0.0.1 that the system picks; 0 as the target
  // makes a proxy that is cut for ever (a sink).
  explicit FaultProxy(int target_port);
  ~FaultProxy();
  FaultProxy(const FaultProxy&) = delete;
  FaultProxy& operator=(const FaultProxy&) = delete;

  int port() const { return port_; }
  void cut(Cut how);
  // Lets bytes pass again; connections cut silently are closed then, as TCP
  // would end them after a long silence, so that both ends connect anew.
  void restore();
  Cut state() const { return state_.load(); }

 private:
  void run();
  void ask_and_wait();

  int target_port_;
  int port_ = 0;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd: the thread looks at state_ again
  std::atomic<Cut> state_{Cut::kNone};
  std::atomic<bool> ending_{false};
  std::atomic<unsigned> asked_{0};  // changes of state asked for
  std::atomic<unsigned> acted_{0};  // changes of state the thread has acted on
  std::thread thread_;
};
