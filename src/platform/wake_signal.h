// Wakes the key wait from another thread. Threads that work beside the key
// path (the network, the radio) raise it when they have something for the
// program; the key wait polls its descriptor beside the terminal's input, so
// nothing spins while nothing happens.
#pragma once

class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // False when the descriptor could not be made.
  bool ok() const { return fd_ >= 0; }
  // Readable while raised; for poll().
  int fd() const { return fd_; }
  // From any thread, also from a signal handler.
  void raise();
  // Clears the signal; true when it had been raised since the last take.
  bool take();

 private:
  int fd_ = -1;
};
