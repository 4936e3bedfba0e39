// rigctld's text protocol, the part the link speaks: one question asks for
// the frequency ("f") and the mode ("m"), and the answer comes back line by
// line: the frequency in hertz, then the mode's name and its passband; a
// command that fails answers "RPRT -N" (Hamlib's error code) in place of its
// lines. A rigctld started with --vfo wants the VFO named after each command;
// "\chk_vfo" asks which kind it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rig/rig_link.h"

// Hamlib's own default address for its model 2.
constexpr const char* kRigctldDefaultAddress = "localhost:4532";
// The longest line a rigctld sends the link; a longer one is a bad answer.
constexpr size_t kRigctldLongestLine = 64;

constexpr const char* kRigctldVfoQuestion = "\\chk_vfo\n";
// Whether the answer to the VFO question says that the VFO is named
// ("1", or "CHKVFO 1" of older versions); false for "0" and for a refusal
// ("RPRT -N": a rigctld that does not know the question), and `understood`
// false for anything else.
bool rigctld_wants_vfo(const std::string& line, bool& understood);

// The question for frequency and mode.
std::string rigctld_reading_question(bool vfo_named);

// What the lines of an answer so far say.
struct RigctldAnswer {
  bool complete = false;  // every line the question asked for is here
  RigProblem problem = RigProblem::kNone;
  uint64_t frequency_hertz = 0;
  std::string mode;  // "" when the rig cannot tell its mode
};
RigctldAnswer parse_rigctld_answer(const std::vector<std::string>& lines);
