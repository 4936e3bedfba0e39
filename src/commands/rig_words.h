// The rig's part of the link row: what the rig link last read, in a few
// words that fit columns 42 to 78 of row 2.
#pragma once

#include <chrono>
#include <string>

#include "platform/rig/rig_link.h"

// A reading older than this is shown as stale and followed no more: the rig
// has stopped answering in time, and the link has not given up on it yet.
constexpr std::chrono::milliseconds kRigReadingStaleAfter{3000};

struct RigWords {
  std::string text;    // "Rig: 14025.0 kHz CW", "Rig: not reached (refused)"
  bool alarm = false;  // the rig is not reached, or its reading is stale: the program works by hand
};

// Whether the reading is the rig's last answer of long ago.
bool rig_reading_stale(const RigReading& reading);

// The words for a reading:
//   Rig: connecting                  the first attempt is under way
//   Rig: not reached (REASON)        the link keeps trying; band and mode by hand
//   Rig: 14025.0 kHz CW              the dial, and the mode of the logs it means
//   Rig: 50125.0 kHz SSB, no band    outside every band of the logs
//   Rig: 14070.0 kHz FAX, no mode    a mode of none of the logs (Hamlib's name)
//   Rig: 5330.5 kHz DSB, no band or mode
//   Rig: stale, was 14025.0 kHz CW   no answer for a while; band and mode by hand
// A rig that tells no mode shows its frequency alone.
RigWords rig_words(const RigReading& reading);
