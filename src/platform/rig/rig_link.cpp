#include "platform/rig/rig_link.h"

namespace {

struct ProblemText {
  RigProblem problem;
  const char* text;
};

constexpr ProblemText kProblemTexts[] = {
    {RigProblem::kNone, ""},
    {RigProblem::kRefused, "refused"},
    {RigProblem::kNoAnswer, "no answer"},
    {RigProblem::kUnknownHost, "unknown host"},
    {RigProblem::kCannotOpen, "cannot open port"},
    {RigProblem::kBadAnswer, "bad answer"},
    {RigProblem::kLost, "connection lost"},
    {RigProblem::kFailed, "failed"},
};

}  // namespace

const char* rig_problem_text(RigProblem problem) {
  for (const ProblemText& entry : kProblemTexts)
    if (entry.problem == problem) return entry.text;
  return "failed";
}
