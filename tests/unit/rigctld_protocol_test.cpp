// rigctld's answers as the link reads them, line by line: complete, still
// waiting for lines, refused with Hamlib's code, or not an answer at all.
#include "platform/rig/rigctld_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RigctldProtocol, AnswersLineByLine) {
  using Lines = std::vector<std::string>;
  const struct {
    Lines lines;
    bool complete;
    RigProblem problem;
    uint64_t hertz;
    const char* mode;
  } kCases[] = {
      {{}, false, RigProblem::kNone, 0, ""},
      {{"145000000"}, false, RigProblem::kNone, 145000000, ""},
      {{"145000000", "FM"}, false, RigProblem::kNone, 145000000, ""},  // its passband is still to come
      {{"145000000", "FM", "15000"}, true, RigProblem::kNone, 145000000, "FM"},
      {{"14070000.000000", "PKTUSB", "-1"}, true, RigProblem::kNone, 14070000, "PKTUSB"},
      {{"146520000", "FM-D", "0"}, true, RigProblem::kNone, 146520000, "FM-D"},
      {{"7025000", "RPRT -11"}, true, RigProblem::kNone, 7025000, ""},  // a rig that cannot tell its mode
      {{"7025000", "RPRT -4"}, true, RigProblem::kNone, 7025000, ""},
      {{"RPRT -5"}, true, RigProblem::kNoAnswer, 0, ""},  // the radio behind it timed out
      {{"RPRT -8"}, true, RigProblem::kBadAnswer, 0, ""},
      {{"RPRT -6"}, true, RigProblem::kLost, 0, ""},
      {{"RPRT 0"}, true, RigProblem::kBadAnswer, 0, ""},  // no frequency at all
      {{"7025000", "RPRT -5"}, true, RigProblem::kNoAnswer, 0, ""},
      {{"0"}, true, RigProblem::kBadAnswer, 0, ""},
      {{"-7025000"}, true, RigProblem::kBadAnswer, 0, ""},
      {{"7025000x"}, true, RigProblem::kBadAnswer, 0, ""},
      {{"1234567890123"}, true, RigProblem::kBadAnswer, 0, ""},  // past any radio
      {{"7025000", "usb"}, true, RigProblem::kBadAnswer, 0, ""},
      {{"7025000", "\x1b[2J"}, true, RigProblem::kBadAnswer, 0, ""},  // never a terminal control on the row
      {{"get_freq:", "Frequency: 7025000"}, true, RigProblem::kBadAnswer, 0, ""},
  };
  for (const auto& c : kCases) {
    std::string note;
    for (const std::string& line : c.lines) note += line + "|";
    const RigctldAnswer answer = parse_rigctld_answer(c.lines);
    EXPECT_EQ(c.complete, answer.complete) << note;
    EXPECT_EQ(c.problem, answer.problem) << note;
    if (answer.complete && answer.problem == RigProblem::kNone) {
      EXPECT_EQ(c.hertz, answer.frequency_hertz) << note;
      EXPECT_EQ(c.mode, answer.mode) << note;
    }
  }
}

TEST(RigctldProtocol, TheVfoQuestion) {
  const struct {
    const char* line;
    bool understood;
    bool vfo_named;
    const char* question;
  } kCases[] = {
      {"0", true, false, "f\nm\n"},
      {"1", true, true, "f currVFO\nm currVFO\n"},
      {"CHKVFO 1", true, true, "f currVFO\nm currVFO\n"},
      {"CHKVFO 0", true, false, "f\nm\n"},
      {"RPRT -1", true, false, "f\nm\n"},  // a rigctld that does not know the question
      {"2", false, false, "f\nm\n"},
      {"HTTP/1.1 400 Bad Request", false, false, "f\nm\n"},
      {"", false, false, "f\nm\n"},
  };
  for (const auto& c : kCases) {
    bool understood = !c.understood;
    const bool vfo_named = rigctld_wants_vfo(c.line, understood);
    EXPECT_EQ(c.understood, understood) << c.line;
    EXPECT_EQ(c.vfo_named, vfo_named) << c.line;
    EXPECT_EQ(c.question, rigctld_reading_question(vfo_named)) << c.line;
  }
}

}  // namespace
