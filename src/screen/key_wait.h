// Waiting for keys while the clock runs.
#pragma once

struct State;
class BackgroundWork;

// Waits for one key while the clock runs; gives its first byte, 0-255, or
// kInputEnded when no key will come.
int fetch_key(State& s);
// Waits for one whole key while the clock runs: its byte, kExtendedKey and
// the scan code for an extended key (its two bytes taken together, so the
// scan code is never read as a typed character), or kInputEnded.
int fetch_whole_key(State& s);
// Waits until a key is waiting, without taking it, with the clock running.
void wait_for_key(State& s);

// One pass of every work beside the key path (what the links brought).
void background_pass(State& s);
// fetch_whole_key() for the Call field between contacts: also gives
// kBackgroundTurn when a work beside the key path asks for the editor's turn
// (see background.h), before or instead of a key.
constexpr int kBackgroundTurn = -2;
int fetch_key_between_contacts(State& s);
// The work that asked for the turn; null when none asks.
BackgroundWork* work_wanting_turn(State& s);
// One pass of the clock and of every work beside the key path.
void clock_and_background_pass(State& s);
