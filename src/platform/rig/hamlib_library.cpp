#include "platform/rig/hamlib_library.h"

#include <hamlib/rig.h>

#include <cstdarg>

namespace {

// Drops what Hamlib would print, should anything raise its debug level.
int drop_debug_output(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

}  // namespace

void prepare_hamlib() {
  static std::once_flag once;
  std::call_once(once, [] {
    rig_set_debug(RIG_DEBUG_NONE);
    rig_set_debug_callback(drop_debug_output, nullptr);
    rig_load_all_backends();
  });
}

std::mutex& hamlib_lock() {
  // Never destroyed: a link's thread that was left inside a slow call may
  // still hold it while the program ends.
  static std::mutex* lock = new std::mutex;
  return *lock;
}
