#include "platform/rig/polled_rig_link.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>

// What the link's thread and its owner share. The thread holds it too, so it
// outlives an owner that stopped waiting for the thread.
struct PolledRigLink::Shared {
  Shared(const RigLinkTiming& times, WakeSignal& wake_signal) : timing(times), wake(&wake_signal) {}

  const RigLinkTiming timing;
  WakeSignal stop;  // raised once, at closing, and never taken: every wait after it returns at once
  std::atomic<bool> stopping{false};

  mutable std::mutex mutex;  // guards what follows
  std::condition_variable ended_signal;
  bool ended = false;  // the thread is done with the rig
  WakeSignal* wake;    // the owner's; null once closed
  RigReading reading;
  std::chrono::steady_clock::time_point asked_at;  // when the rig was asked for the reading it last gave
};

namespace {

using Shared = PolledRigLink::Shared;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Takes the reading, asked for at that time, when it differs from the last
// one, and raises the wake signal then (only then: an idle rig wakes
// nobody); true then. The time is taken either way.
bool publish(Shared& shared, RigReading next, Clock::time_point asked_at = Clock::time_point()) {
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.asked_at = asked_at;
  if (next == shared.reading) return false;
  next.version = shared.reading.version + 1;
  shared.reading = next;
  if (shared.wake != nullptr) shared.wake->raise();
  return true;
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
// While the dial moves, the rig is read oftener.
void follow_rig(std::shared_ptr<Shared> owned, std::unique_ptr<RigSession> session) {
  Shared& shared = *owned;
  {
    milliseconds retry = shared.timing.first_retry;
    bool just_opened = false;
    std::optional<Clock::time_point> moved_at;  // of the last reading that changed
    while (!shared.stopping) {
      if (!session->is_open()) {
        const RigProblem problem = session->open(shared.stop.fd());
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
      const Clock::time_point asked_at = Clock::now();
      const RigProblem problem = session->read(reading.frequency_hertz, reading.mode, shared.stop.fd());
      if (shared.stopping) break;
      if (problem != RigProblem::kNone) {
        // A late answer must not pass for the next one: the next try opens
        // afresh. A link that had been reading tries once more at once (a
        // restarted rigctld is followed without a pause); one that fails
        // right after opening waits first.
        session->close();
        if (!just_opened) continue;
        publish(shared, not_reached(problem));
        if (!pause(shared, retry)) break;
        retry = std::min(retry * 2, shared.timing.longest_retry);
        continue;
      }
      just_opened = false;
      reading.state = RigLinkState::kReached;
      if (publish(shared, reading, asked_at)) moved_at = asked_at;
      const bool moving = moved_at && Clock::now() - *moved_at < shared.timing.moving_for;
      if (!pause(shared, moving ? shared.timing.moving_read_interval : shared.timing.read_interval)) break;
    }
    session.reset();  // closed before the owner hears that the thread is done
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

PolledRigLink::PolledRigLink(const RigTarget& target, WakeSignal& wake)
    : PolledRigLink(target, wake, rig_link_timing_for(target)) {}

PolledRigLink::PolledRigLink(const RigTarget& target, WakeSignal& wake, const RigLinkTiming& timing)
    : PolledRigLink(make_rig_session(target, timing), wake, timing) {}

PolledRigLink::PolledRigLink(std::unique_ptr<RigSession> session, WakeSignal& wake, const RigLinkTiming& timing)
    : shared_(std::make_shared<Shared>(timing, wake)) {
  SignalsHeldBack held;
  thread_ = std::thread(follow_rig, shared_, std::move(session));
}

PolledRigLink::~PolledRigLink() {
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
    thread_.detach();  // still waiting for the rig (inside Hamlib); it ends by itself, holding its own share
}

RigReading PolledRigLink::reading() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  RigReading reading = shared_->reading;
  if (reading.state == RigLinkState::kReached)
    reading.age = std::chrono::duration_cast<milliseconds>(Clock::now() - shared_->asked_at);
  return reading;
}
