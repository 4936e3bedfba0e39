// The arguments of --cabrillo and --adif: the output file, and for a
// Cabrillo log the club file and the settings that stand for its lines.
#pragma once

#include <string>

#include "base/why.h"
#include "domain/reports/submission.h"

struct SubmissionArguments {
  SubmissionFormat format = SubmissionFormat::kCabrillo;
  std::string file;                 // the output; empty: the standard output
  ClubSource club;                  // --club-file FILE, each --set KEY=VALUE
  bool allow_default_call = false;  // --allow-default-call: write a station still called N0CAL
  Why why;                          // a usage error, "not a file name"; ok when the arguments are good
  std::string argument;             // the argument the error is about

  bool ok() const { return why.ok(); }
};

// Reads argv[1] (--cabrillo or --adif) and what follows it: at most one
// FILE ("-" the standard output), and after --cabrillo, in any order,
// --club-file FILE once and --set KEY=VALUE as often as wanted; after
// either, --allow-default-call.
SubmissionArguments parse_submission_arguments(int argc, char** argv);
