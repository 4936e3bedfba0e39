#include "platform/rig/hamlib_rig_link.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "platform/rig/hamlib_session.h"

// What the link's thread and its owner share. The thread holds it too, so it
// outlives an owner that stopped waiting for the thread.
struct HamlibRigLink::Shared {
  Shared(const RigTarget& rig, const RigLinkTiming& times, WakeSignal& wake_signal)
      : target(rig), timing(times), wake(&wake_signal) {}

  const RigTarget target;
  const RigLinkTiming timing;
  WakeSignal stop;  // raised once, at closing, and never taken: every wait after it returns at once
  std::atomic<bool> stopping{false};

  mutable std::mutex mutex;  // guards what follows
  std::condition_variable ended_signal;
  bool ended = false;  // the thread is done with Hamlib
  WakeSignal* wake;    // the owner's; null once closed
  RigReading reading;
};

namespace {

using Shared = HamlibRigLink::Shared;
using std::chrono::milliseconds;

// Takes the reading when it differs from the last one, and raises the wake
// signal then (only then: an idle rig wakes nobody).
void publish(Shared& shared, RigReading next) {
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (next == shared.reading) return;
  next.version = shared.reading.version + 1;
  shared.reading = next;
  if (shared.wake != nullptr) shared.wake->raise();
}

RigReading not_reached(RigProblem problem) {
  RigReading reading;
  reading.state = RigLinkState::kNotReached;
  reading.problem = problem;
  return reading;
}

// Sleeps for the time, or until the link closes; false when it closes.
bool pause(Shared& shared, milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  for (;;) {
    if (shared.stopping) return false;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return true;
    pollfd wait = {shared.stop.fd(), POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left)) < 0 && errno != EINTR) return !shared.stopping;
  }
}

// The link's thread: open, read, pause, and after a failure open afresh.
void follow_rig(std::shared_ptr<Shared> owned) {
  Shared& shared = *owned;
  {
    HamlibSession session(shared.target, shared.timing);
    milliseconds retry = shared.timing.first_retry;
    bool just_opened = false;
    while (!shared.stopping) {
      if (!session.is_open()) {
        const RigProblem problem = session.open(shared.stop.fd());
        if (shared.stopping) break;
        if (problem != RigProblem::kNone) {
          publish(shared, not_reached(problem));
          if (!pause(shared, retry)) break;
          retry = std::min(retry * 2, shared.timing.longest_retry);
          continue;
        }
        just_opened = true;
        retry = shared.timing.first_retry;
      }

      RigReading reading;
      const RigProblem problem = session.read(reading.frequency_hertz, reading.mode);
      if (shared.stopping) break;
      if (problem != RigProblem::kNone) {
        // A late answer must not pass for the next one: the next try opens
        // afresh. A link that had been reading tries once more at once (a
        // restarted rigctld is followed without a pause); one that fails
        // right after opening waits first.
        session.close();
        if (!just_opened) continue;
        publish(shared, not_reached(problem));
        if (!pause(shared, retry)) break;
        retry = std::min(retry * 2, shared.timing.longest_retry);
        continue;
      }
      just_opened = false;
      reading.state = RigLinkState::kReached;
      publish(shared, reading);
      if (!pause(shared, shared.timing.read_interval)) break;
    }
  }
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.ended = true;
  shared.ended_signal.notify_all();
}

// Blocks the process's signals in the calling thread while alive, so that a
// thread started meanwhile inherits the mask: the terminal's signals (resize,
// hang-up, interrupt) must reach the thread whose key wait they end. Faults
// stay unblocked, as they cannot be held back.
class SignalsHeldBack {
 public:
  SignalsHeldBack() {
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) sigdelset(&all, fault);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

HamlibRigLink::HamlibRigLink(const RigTarget& target, WakeSignal& wake, const RigLinkTiming& timing)
    : shared_(std::make_shared<Shared>(target, timing, wake)) {
  SignalsHeldBack held;
  thread_ = std::thread(follow_rig, shared_);
}

HamlibRigLink::~HamlibRigLink() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->wake = nullptr;
  }
  shared_->stopping = true;
  shared_->stop.raise();
  bool ended;
  {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    ended = shared_->ended_signal.wait_for(lock, shared_->timing.close_wait, [this] { return shared_->ended; });
  }
  if (ended)
    thread_.join();
  else
    thread_.detach();  // still inside Hamlib; it ends by itself, holding its own share
}

RigReading HamlibRigLink::reading() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->reading;
}
