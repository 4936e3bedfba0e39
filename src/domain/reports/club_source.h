// Where the submission and the score summary learn who we are: the club
// file of the log folder (or one the command line names) and the command
// line's --set KEY=VALUE.
#pragma once

#include <string>
#include <vector>

#include "domain/rules/club_file.h"

class Files;

// What the command line says of the club file.
struct ClubSource {
  std::string file;                   // --club-file; empty: vorak.club of the folder
  std::vector<std::string> settings;  // each --set KEY=VALUE, in order
};

struct ClubLoad {
  std::string name;    // the file as the messages name it
  bool found = false;  // false: no vorak.club in the folder (a named file that is missing is an error)
  ClubRead read;       // the facts, and every error of the file and the settings
};

// Reads the club file through the files (a named file also through a link;
// the folder's own only as a regular file) and applies the settings. A file
// longer than a club file can be is an error, and is never read whole.
ClubLoad load_club(Files& files, const ClubSource& source);

// What the message of a missing club file says: where it goes and how it is
// written, with the manual page of `program` for the rest.
std::string club_file_help(const std::string& program);
