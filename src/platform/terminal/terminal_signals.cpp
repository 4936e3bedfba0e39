#include "platform/terminal/terminal_signals.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace terminal_signals {
namespace {

constexpr int kStopSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kCaught[] = {SIGHUP, SIGTERM, SIGINT, SIGWINCH};

// Everything a handler touches. Set up before the handlers are installed.
volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t resize_pending = 0;
struct termios saved_termios;
bool have_termios = false;
int reset_fd = -1;
char reset_bytes[512];
size_t reset_length = 0;
// The crash handler runs here, so a stack overflow can still be handled.
alignas(16) char crash_stack[64 * 1024];

struct Saved {
  int signal;
  struct sigaction action;
};
Saved saved_actions[16];
int saved_count = 0;
bool installed = false;

void on_stop(int sig) {
  if (stop_signal == 0) stop_signal = sig;
}

void on_resize(int) { resize_pending = 1; }

// Async-signal-safe only: write, tcsetattr, raise.
void on_crash(int sig) {
  if (reset_fd >= 0 && reset_length > 0) {
    ssize_t ignored = write(reset_fd, reset_bytes, reset_length);
    (void)ignored;
  }
  if (have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
  // SA_RESETHAND gave the signal its default action back: let it end the
  // program as it would have, core dump and all.
  raise(sig);
}

void catch_signal(int sig, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // never SA_RESTART: a wait returns at once
  Saved& saved = saved_actions[saved_count++];
  saved.signal = sig;
  sigaction(sig, &action, &saved.action);
}

}  // namespace

bool install(int terminal_fd) {
  if (installed) return true;
  have_termios = tcgetattr(terminal_fd, &saved_termios) == 0;
  if (!have_termios) return false;
  stop_signal = 0;
  resize_pending = 0;
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = crash_stack;
  stack.ss_size = sizeof crash_stack;
  sigaltstack(&stack, nullptr);
  saved_count = 0;
  for (int sig : kStopSignals) catch_signal(sig, on_stop, 0);
  catch_signal(SIGWINCH, on_resize, 0);
  for (int sig : kCrashSignals) catch_signal(sig, on_crash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  catch_signal(SIGPIPE, SIG_IGN, 0);
  installed = true;
  return true;
}

void set_reset_bytes(int output_fd, const std::string& bytes) {
  reset_length = 0;  // the handler sees no half-copied string
  size_t length = bytes.size() < sizeof reset_bytes ? bytes.size() : sizeof reset_bytes;
  std::memcpy(reset_bytes, bytes.data(), length);
  reset_fd = output_fd;
  reset_length = length;
}

void uninstall() {
  if (!installed) return;
  reset_length = 0;
  for (int i = saved_count - 1; i >= 0; --i) sigaction(saved_actions[i].signal, &saved_actions[i].action, nullptr);
  saved_count = 0;
  installed = false;
}

StopReason stop_requested() {
  switch (stop_signal) {
    case 0:
      return StopReason::kNone;
    case SIGHUP:
      return StopReason::kHangup;
    default:
      return StopReason::kTerminate;
  }
}

bool take_resize() {
  if (!resize_pending) return false;
  resize_pending = 0;
  return true;
}

Wake wait(int fd, long long timeout_ns, int wake_fd) {
  if (timeout_ns < 0) timeout_ns = 0;
  // The signals stay blocked from the test of the flags until ppoll()
  // unblocks them atomically, so one that comes in between is not missed.
  sigset_t blocked, before, during_wait;
  sigemptyset(&blocked);
  for (int sig : kCaught) sigaddset(&blocked, sig);
  sigprocmask(SIG_BLOCK, &blocked, &before);
  during_wait = before;
  for (int sig : kCaught) sigdelset(&during_wait, sig);
  if (stop_signal != 0 || resize_pending) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return Wake::kSignal;
  }
  // A descriptor < 0 is skipped by poll() itself.
  struct pollfd descriptors[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  struct timespec timeout = {static_cast<time_t>(timeout_ns / 1000000000LL),
                             static_cast<long>(timeout_ns % 1000000000LL)};
  int result = ppoll(descriptors, 2, &timeout, &during_wait);
  int error = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (result < 0) return error == EINTR ? Wake::kSignal : Wake::kHangup;
  if (result == 0) return Wake::kTimeout;
  const short input = descriptors[0].revents;
  if (input & POLLIN) return Wake::kReady;  // read what came first; the hang-up shows after
  if (input != 0) return Wake::kHangup;     // POLLHUP, POLLERR or POLLNVAL
  return Wake::kWoken;
}

}  // namespace terminal_signals
