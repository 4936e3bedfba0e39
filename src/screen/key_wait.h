// Waiting for keys while the clock runs.
#pragma once

struct State;

// Waits for one key while the clock runs; gives its first byte, 0-255, or
// kInputEnded when no key will come.
int FETCH(State& s);
// Waits for one whole key while the clock runs: its byte, kExtendedKey and
// the scan code for an extended key (its two bytes taken together, so the
// scan code is never read as a typed character), or kInputEnded.
int fetch_whole_key(State& s);
// Waits until a key is waiting, without taking it, with the clock running.
void wait_for_key(State& s);
