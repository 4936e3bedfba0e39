// The header of the club's Cabrillo log: the station from its settings, the
// score, and who we are from the club file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/rules/club_file.h"

// What the logs and the edition say of the station.
struct CabrilloStation {
  std::string created_by;  // the program and its version: "qvorak 1.1"
  std::string call;        // CALLSIGN
  std::string section;     // LOCATION: the station's own section
  int power_multiplier = 2;
  int64_t claimed_score = 0;                  // bonus points included (field_day_score)
  std::vector<std::string> logged_operators;  // the operators of the contacts, in any order, repeats and blanks allowed
};

// The header lines from START-OF-LOG to the last SOAPBOX line, each ended by
// "\n", in the order of the Field Day template: the log and the station, its
// categories, the score, the club and whom to write to, the operators, the
// soapbox with a line for each bonus and their sum. A key not given is left
// out. The operators are the club's, in its order, then every other
// operator of the contacts in alphabetical order, in lines of at most 75
// characters.
std::string cabrillo_header(const CabrilloStation& station, const ClubFacts& club);
