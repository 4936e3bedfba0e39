#include "screen/key_wait.h"

#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/clock_boxes.h"
#include "screen/state.h"

int fetch_key(State& s) {
  wait_for_key(s);
  return s.platform.read_key();
}

int fetch_whole_key(State& s) { return rest_of_key(s.platform, fetch_key(s)); }

void background_pass(State& s) {
  for (BackgroundWork* work : s.background) work->pass(s);
}

void clock_and_background_pass(State& s) {
  clock_pass(s);
  background_pass(s);
}

void wait_for_key(State& s) {
  while (!s.platform.key_waiting()) clock_and_background_pass(s);
}

BackgroundWork* work_wanting_turn(State& s) {
  for (BackgroundWork* work : s.background)
    if (work->wants_turn()) return work;
  return nullptr;
}

int fetch_key_between_contacts(State& s) {
  for (;;) {
    if (work_wanting_turn(s) != nullptr) return kBackgroundTurn;
    if (s.platform.key_waiting()) return fetch_whole_key(s);
    clock_and_background_pass(s);
  }
}
