// "Failed, and why": the one shape in which every layer answers that
// something could not be done. What went well gives a Why with no reason;
// what did not names its reason in the operator's words and, where there is
// something to do about it, a hint. The layer that shows it chooses where
// (row 25 and row 24, or the standard error).
#pragma once

#include <string>
#include <utility>

struct Why {
  std::string reason;  // what went wrong, in words; empty when all went well
  std::string hint;    // what the operator can do about it; empty when there is nothing to say

  // Whether all went well.
  bool ok() const { return reason.empty(); }
  // A failure for `reason`, with what to do about it.
  static Why because(std::string reason, std::string hint = {}) { return {std::move(reason), std::move(hint)}; }
  // The same failure with `context` before its reason ("--hub: " + reason);
  // what went well stays so.
  Why within(const std::string& context) const { return ok() ? *this : Why{context + reason, hint}; }
};
