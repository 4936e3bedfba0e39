#include "screen/key_wait.h"

#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/clock_boxes.h"
#include "screen/state.h"

int FETCH(State& s) {
  wait_for_key(s);
  return s.platform.read_key();
}

int fetch_whole_key(State& s) { return rest_of_key(s.platform, FETCH(s)); }

void wait_for_key(State& s) {
  while (!s.platform.key_waiting()) XCLOCK(s);
}
