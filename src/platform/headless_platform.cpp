#include "platform/headless_platform.h"

#include <ctime>

// The system clock counts UTC seconds; the machine's time zone takes no part.
int64_t HeadlessPlatform::calendar_time(const ZoneRule&) { return static_cast<int64_t>(std::time(nullptr)); }
