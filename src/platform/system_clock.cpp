#include "platform/system_clock.h"

#include <ctime>

int64_t system_utc_seconds() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec);
}
