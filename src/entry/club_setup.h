// A club's own hub from one command, so that nobody edits permission lists
// by hand:
//   PROGRAM --club-setup DIR --positions NAME[,NAME...] [--listen ADDRESS:PORT]
// writes DIR/hub.conf, DIR/NAME.secret for each position, DIR/board.secret
// for the watchers and DIR/admin.secret for the hub's own start, and prints
// how to start the hub and each position. Run again, it keeps every secret it
// wrote and adds the positions named anew.
//   PROGRAM --club-hub DIR
// runs the hub of DIR (nats-server -c DIR/hub.conf) and, once it answers,
// makes the club log's stream and the positions' names' bucket under the
// admin identity; it ends when the hub ends, and hands it SIGINT and SIGTERM.
#pragma once

#include <string>
#include <vector>

#include "base/edition.h"
#include "base/why.h"

struct ClubSetupArguments {
  std::string dir;
  std::vector<std::string> positions;  // as the hub knows them: upper case
  std::string listen = "0.0.0.0:4222";
  Why why;  // the usage fault; ok when fit

  bool ok() const { return why.ok(); }
};

// The arguments after --club-setup (argv[1]).
ClubSetupArguments parse_club_setup_arguments(int argc, char** argv);

int club_setup_main(const Edition& edition, int argc, char** argv);
int club_hub_main(const Edition& edition, int argc, char** argv);
