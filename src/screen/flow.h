// How a step of the program ends. Commands that restart the entry loop and
// the quit keys travel back up the call chain as one of these values, so the
// only place the program ends is main.
#pragma once

enum class Flow {
  kDone,     // the step finished normally; go on
  kRestart,  // return control to the start of the contact entry loop
  kQuit,     // the quit sequence ran: end the program with status 0
  kStop,     // the input ended (the test script ran out, or the terminal went away)
};
