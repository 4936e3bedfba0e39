// The command line of vorak-board: where the club log comes from (a hub, or
// a folder of logs for a station alone), where the page is served, and what
// the score needs that the logs do not hold.
#pragma once

#include <string>

#include "entry/club_options.h"

constexpr const char* kBoardDefaultAddress = "127.0.0.1";
constexpr int kBoardDefaultPort = 8073;

struct BoardOptions {
  ClubOptions club;    // --hub, --hub-secret, --hub-ca
  std::string folder;  // --folder DIR
  std::string address = kBoardDefaultAddress;
  int port = kBoardDefaultPort;  // 0: any free port, told on the standard output
  std::string club_file;         // --club-file FILE: the bonus points; a folder's own vorak.club otherwise
  bool qrp = false;              // --qrp: the QRP edition's power multiplier
  bool help = false;
  bool version = false;
};

// Reads the arguments (argv[0] is the program). Ok when the options are
// fit, else the usage fault in words; the hub's secret is read here.
Why parse_board_options(int argc, char** argv, BoardOptions& options, const char* (*environment)(const char* name));

// "ADDRESS:PORT", "[IPv6]:PORT" or ":PORT" into its parts; false when it is none.
bool parse_listen(const std::string& text, std::string& address, int& port);
