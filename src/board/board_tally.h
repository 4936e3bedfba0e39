// What the board's page shows, counted from the club's contacts with the
// domain's own count, so that its claimed score is the one a submission of
// the same logs claims: the score by band and mode as the score summary has
// it, the rate, the positions, the operators, the last contacts, the
// sections by division. Given as the JSON the page reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/reports/submission_logs.h"

// How a position stands with the hub, as the board last learned it.
enum class PositionLink { kReached, kWaiting, kGone };

struct BoardPosition {
  std::string name;
  int band = -1, mode = -1;  // of its last contact, indexes into kBandNames and kModeNames; -1: none yet
  bool gota = false;         // its last contact is the GOTA station's: it is the club's GOTA station
  std::string operator_call;
  std::string last_call;
  int64_t last_time = 0;  // its last contact's UTC time, seconds since 1970; 0: none
  PositionLink link = PositionLink::kWaiting;
};

// The board's own link to the hub; none when it reads a folder.
struct BoardHub {
  bool used = false;
  bool reached = false;
  int64_t unheard_since = 0;  // while not reached: since when (seconds since 1970, UTC)
  std::string server;
  std::string trouble;   // the link's last trouble in words
  uint64_t refused = 0;  // messages of the stream that are no change of the club log
  std::string last_refusal;
};

struct BoardFacts {
  SubmissionLog log;                   // every contact, in UTC time order as a submission orders them
  std::vector<std::string> logged_by;  // the position of each contact, "" when not known
  std::vector<BoardPosition> positions;
  int power = 2;             // the edition's power multiplier
  int64_t bonus_points = 0;  // what the club file claims
  std::string problem;       // what could not be read, for the page; empty when none
  BoardHub hub;
  int64_t now = 0;  // the board's clock, UTC seconds since 1970
};

// A contact's UTC time in seconds since 1970.
int64_t contact_time(const LoggedContact& c);

// The claimed score of the facts: the points of the one count of the
// submission times the power multiplier, and the bonus points.
int64_t board_claimed_score(const BoardFacts& facts);

// The page's JSON of the facts; `version` tells one state from the next.
std::string board_json(const BoardFacts& facts, uint64_t version);
