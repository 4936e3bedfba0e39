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

// How an ALT command run from the Call field ends. kContinue: the edit of
// the Call field goes on; kContinueAtFirstCell: it goes on with the cursor on
// the field's first cell (after Export and Print, which blank the field, and
// after Recall). kRestart, kQuit, kStop end the edit with that Flow.
enum class CommandEnd { kContinue, kContinueAtFirstCell, kRestart, kQuit, kStop };
