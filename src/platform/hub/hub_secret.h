// The club's secret for the hub, read from a file: its first line is the
// token. The secret never stands on the command line, where ps shows it.
#pragma once

#include <string>

struct HubSecret {
  bool ok = false;
  std::string token;
  std::string error;  // why it was not read, in words for the operator
};

// Reads the token from the first line of `path`. Refuses, as ssh does with a
// private key, a file that others may read or change (any group or other
// permission), one owned by another user, one that is not a regular file,
// and a token that is empty, over 1024 bytes or holds characters other than
// printable ASCII without blanks, quotes and backslashes.
HubSecret read_hub_secret(const std::string& path);
