// The rig's part of the link row: what the rig link last read, in a few
// words that fit columns 42 to 78 of row 2.
#pragma once

#include <string>

#include "platform/rig/rig_link.h"

struct RigWords {
  std::string text;    // "Rig: 14025.0 kHz CW", "Rig: not reached (refused)"
  bool alarm = false;  // the rig is not reached: the program works by hand
};

// The words for a reading:
//   Rig: connecting                  the first attempt is under way
//   Rig: not reached (REASON)        the link keeps trying; band and mode by hand
//   Rig: 14025.0 kHz CW              the dial, and the mode of the logs it means
//   Rig: 50125.0 kHz SSB, no band    outside every band of the logs
//   Rig: 14070.0 kHz FAX, no mode    a mode of none of the logs (Hamlib's name)
//   Rig: 5330.5 kHz DSB, no band or mode
// A rig that tells no mode shows its frequency alone.
RigWords rig_words(const RigReading& reading);
