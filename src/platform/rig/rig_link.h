// The program's link to the radio: a thread of its own reads the rig's
// frequency and mode again and again (oftener while the dial moves) and
// raises the program's wake signal when something changed; the program takes
// the latest reading whenever it likes, without ever waiting for the rig.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

enum class RigLinkState {
  kConnecting,  // the first attempt is still under way
  kReached,     // the last reading came from the rig
  kNotReached,  // the rig does not answer; the link keeps trying
};

// Why the rig is not reached.
enum class RigProblem {
  kNone,
  kRefused,      // nothing listens at that address (no rigctld running there)
  kNoAnswer,     // the rig or the daemon does not answer in time
  kUnknownHost,  // the host name is not known
  kCannotOpen,   // the port cannot be opened (no such device, busy, not allowed)
  kBadAnswer,    // the rig answered what the link does not understand
  kLost,         // the connection broke
  kFailed,       // any other failure of Hamlib
};

// A few words for the operator ("refused", "no answer").
const char* rig_problem_text(RigProblem problem);

// What the link last read.
struct RigReading {
  RigLinkState state = RigLinkState::kConnecting;
  RigProblem problem = RigProblem::kNone;  // kNone unless not reached
  uint64_t frequency_hertz = 0;            // while reached; else 0
  std::string mode;                        // Hamlib's name ("USB", "PKTUSB") while reached, "" when unknown
  uint64_t version = 0;                    // one more for each change; equal versions, equal readings
  // While reached: how long ago the rig was asked for what it last
  // answered. A rig that stopped answering in time keeps its last reading
  // until the link gives up on it, and this grows meanwhile.
  std::chrono::milliseconds age{0};

  bool operator==(const RigReading& other) const {
    return state == other.state && problem == other.problem && frequency_hertz == other.frequency_hertz &&
           mode == other.mode;
  }
  bool operator!=(const RigReading& other) const { return !(*this == other); }
};

// The link's times. The defaults are the program's for a radio through
// Hamlib (rig_session.h has them for each kind of rig); tests shorten them.
struct RigLinkTiming {
  std::chrono::milliseconds read_interval{1000};        // between two readings of a reached rig whose dial stands
  std::chrono::milliseconds moving_read_interval{250};  // between two readings while the dial moves
  std::chrono::milliseconds moving_for{5000};           // how long after a change the dial counts as moving
  std::chrono::milliseconds answer_timeout{2000};       // how long one answer of the rig may take
  std::chrono::milliseconds connect_timeout{2000};      // how long a network connection may take to open
  std::chrono::milliseconds first_retry{1000};          // after a failure; doubled after each one more
  std::chrono::milliseconds longest_retry{5000};        // the longest wait between two attempts
  std::chrono::milliseconds close_wait{1000};           // how long closing waits for the thread to end
};

class RigLink {
 public:
  virtual ~RigLink() = default;
  // The latest reading; takes a mutex only, never waits for the rig.
  virtual RigReading reading() const = 0;
};
