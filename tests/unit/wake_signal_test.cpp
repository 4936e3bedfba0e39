#include "platform/wake_signal.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

namespace {

bool readable(const WakeSignal& signal, int timeout_ms) {
  struct pollfd wait = {signal.fd(), POLLIN, 0};
  return poll(&wait, 1, timeout_ms) == 1 && (wait.revents & POLLIN) != 0;
}

TEST(WakeSignal, RaisedFromAnotherThreadWakesAPollAndTakeClearsIt) {
  WakeSignal signal;
  ASSERT_TRUE(signal.ok());
  EXPECT_FALSE(readable(signal, 0));
  EXPECT_FALSE(signal.take());

  std::thread raiser([&signal] {
    signal.raise();
    signal.raise();
  });
  raiser.join();
  EXPECT_TRUE(readable(signal, 1000));
  EXPECT_TRUE(signal.take());  // two raises, one take
  EXPECT_FALSE(readable(signal, 0));
  EXPECT_FALSE(signal.take());
}

}  // namespace
