// The submission run behind --cabrillo and --adif: read every log of the
// folder, write one log of all contacts to a file or give it back for the
// standard output. No terminal is involved.
#pragma once

#include <string>
#include <vector>

#include "base/edition.h"
#include "domain/reports/club_source.h"

class Platform;

enum class SubmissionFormat { kCabrillo, kAdif };

struct SubmissionRun {
  int status = 0;                     // the exit status: 0 written, 1 bad input or a failed write
  std::string text;                   // the log, for standard output, when no file was named
  std::vector<std::string> messages;  // for standard error, one line each, naming its file
};

// Reads the folder's logs through the platform's files and writes the log in
// the format to `file` (a device or FIFO straight through, a file through a
// temporary file renamed over it), or, when `file` is empty, gives it in
// `text`. A Cabrillo log takes who we are from the club file and the
// settings of `club`; a bad club file, or one without a key that the Field
// Day template requires, is bad input. On bad input nothing is written.
// A call counts once per band in each mode group (SSB and FM are one):
// Cabrillo writes its dupes as X-QSO lines, ADIF leaves them out and a
// message says how many. A station still of the default call is bad input
// too, unless `allow_default_call`.
SubmissionRun run_submission(Platform& platform, const Edition& edition, SubmissionFormat format,
                             const std::string& file, const std::string& version, const ClubSource& club = {},
                             bool allow_default_call = false);

// True when the last part of a path names one of the logger's own files
// (the settings, a log, its backup, journal or ASCII export), which an output
// must never replace.
bool is_logger_file(const std::string& path);
