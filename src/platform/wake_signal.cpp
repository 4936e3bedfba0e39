#include "platform/wake_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
  if (fd_ >= 0) close(fd_);
}

void WakeSignal::raise() {
  if (fd_ < 0) return;
  const uint64_t one = 1;
  // A full counter still reads as raised, so a failed write loses nothing.
  ssize_t written = write(fd_, &one, sizeof one);
  (void)written;
}

bool WakeSignal::take() {
  if (fd_ < 0) return false;
  uint64_t count = 0;
  return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
}
