// The secret for the hub, read from a file. Its first line is either the
// club's one token, or one identity's own credentials as USER:PASSWORD (a
// position's NAME:PASSWORD, the watchers' board:PASSWORD, the set-up's
// admin:PASSWORD), written by --club-setup. The secret never stands on the
// command line, where ps shows it.
#pragma once

#include <string>

#include "base/why.h"

struct HubSecret {
  Why why;               // why it was not read, in words for the operator; ok when it was
  std::string token;     // the club's token; empty when the file holds credentials
  std::string user;      // the identity of USER:PASSWORD; empty for a token
  std::string password;  // its password

  bool ok() const { return why.ok(); }
};

// The user of a USER:PASSWORD line: a position's name (A-Z, 0-9 and '-', 1 to
// 15 of them) or one of the lower-case identities "board" and "admin". A line
// whose part before its first ':' is none of these is a token.
bool hub_user_name(const std::string& text);

// Reads the secret from the first line of `path`. Refuses, as ssh does with a
// private key, a file that others may read or change (any group or other
// permission), one owned by another user, one that is not a regular file,
// and a token that is empty, over 1024 bytes or holds characters other than
// printable ASCII without blanks, quotes and backslashes.
HubSecret read_hub_secret(const std::string& path);
