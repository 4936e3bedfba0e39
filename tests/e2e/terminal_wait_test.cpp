// The terminal's key wait ends for the terminal's input, for a signal, and
// for the wake signal that other threads raise, which reads as no key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/terminal/terminal_signals.h"
#include "platform/wake_signal.h"

namespace {

constexpr long long kLongWaitNs = 30LL * 1000 * 1000 * 1000;

struct Pipe {
  Pipe() { EXPECT_EQ(0, pipe(fds)); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int fds[2];
};

TEST(TerminalWait, AWakeFromAnotherThreadEndsItWithoutInput) {
  Pipe input;
  WakeSignal wake;
  std::thread raiser([&wake] { wake.raise(); });
  EXPECT_EQ(terminal_signals::Wake::kWoken, terminal_signals::wait(input.fds[0], kLongWaitNs, wake.fd()));
  raiser.join();
  EXPECT_TRUE(wake.take());
  EXPECT_EQ(terminal_signals::Wake::kTimeout, terminal_signals::wait(input.fds[0], 0, wake.fd()));
}

TEST(TerminalWait, InputComesBeforeAWakeAndNoWakeDescriptorIsWaitedOn) {
  Pipe input;
  WakeSignal wake;
  wake.raise();
  ASSERT_EQ(1, write(input.fds[1], "k", 1));
  EXPECT_EQ(terminal_signals::Wake::kReady, terminal_signals::wait(input.fds[0], kLongWaitNs, wake.fd()));
  char key;
  ASSERT_EQ(1, read(input.fds[0], &key, 1));
  EXPECT_EQ(terminal_signals::Wake::kWoken, terminal_signals::wait(input.fds[0], kLongWaitNs, wake.fd()));
  EXPECT_EQ(terminal_signals::Wake::kTimeout, terminal_signals::wait(input.fds[0], 0));  // no wake descriptor
}

}  // namespace
