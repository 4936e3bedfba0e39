// The options that make the program one position of a club log: which hubs,
// the club's secret and this position's name. The same for both editions.
#pragma once

#include <string>
#include <vector>

#include "base/why.h"
#include "platform/hub/hub_link.h"

// What the options and their environment variables name.
struct ClubOptions {
  std::vector<std::string> hub_urls;  // empty: no hub, the program runs alone as ever
  std::string token;                  // the club's token of the secret file; never from the command line
  std::string user;                   // or the identity of its USER:PASSWORD line (a position's own, "board")
  std::string password;               // and its password
  std::string position;               // this position's name, as the hub knows it
  std::string ca_file;                // certificates that a tls:// hub's must be signed by; empty: the system's
  bool club() const { return !hub_urls.empty(); }
};

// Takes --hub URL[,URL...], --hub-secret FILE, --position NAME and
// --hub-ca FILE (and the forms --hub=URL ...) out of argv, leaving the other arguments in order;
// argc is changed to match. Ok, or the usage fault in words.
Why take_club_options(int& argc, char** argv, ClubOptions& given, std::string& secret_file);

// The environment's VORAK_HUB, VORAK_HUB_SECRET_FILE, VORAK_POSITION and
// VORAK_HUB_CA_FILE for what the command line left unnamed, then the checks:
// the hub addresses, the secret file (read here), the certificates' file
// (readable), the position's name (the host name's when
// none is named; a position's own credentials name it, and a --position
// that differs is a fault). Ok when the options are fit, else the fault in words.
// `environment` gives a variable's value, or null when it is not set.
Why settle_club_options(ClubOptions& options, std::string secret_file, const char* (*environment)(const char* name),
                        const std::string& host_name);

// The club's options of the command line and the environment, for main:
// 0 when they are fit (or none is named), else 2 after the fault is told on
// the standard error. The options are taken out of argv; the club's options
// go with no other argument.
int read_club_options(const char* program, int& argc, char** argv, ClubOptions& options);

// The hub link's settings of fit options: the hubs, the secret or the
// identity and its password, the name, the certificates; three hubs or more
// keep the stream on three of them.
HubConfig hub_config_of(const ClubOptions& options);
