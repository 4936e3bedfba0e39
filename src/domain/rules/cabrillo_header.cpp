/*
 * Builds the header in one string from top to bottom, so the order of the statements in
 * cabrillo_header is the order of the lines. Single values go through put, which drops empty ones.
 * Operators are first merged from the club and the contacts, then packed into lines.
 */
#include "domain/rules/cabrillo_header.h"

#include <algorithm>
#include <set>

namespace {

constexpr size_t kWidestLine = 75;

// "TAG: value", or nothing when the value was not given.
void put(std::string& out, const char* tag, const std::string& value) {
  if (!value.empty()) out += std::string(tag) + ": " + value + "\n";
}

// The club's operators first, then the others of the contacts.
std::vector<std::string> all_operators(const CabrilloStation& station, const ClubFacts& club) {
  std::vector<std::string> calls = club.operators;
  // The set sorts the added calls and drops repeats among them; the search in calls keeps out
  // those the club already names.
  std::set<std::string> others;
  for (const std::string& op : station.logged_operators)
    if (!op.empty() && std::find(calls.begin(), calls.end(), op) == calls.end()) others.insert(op);
  calls.insert(calls.end(), others.begin(), others.end());
  return calls;
}

// The calls on as few OPERATORS lines as fit the width.
void put_operators(std::string& out, const std::vector<std::string>& calls) {
  std::string line;
  for (const std::string& call : calls) {
    // The 1 is the blank before the call. With six-character calls, nine make 11 + 6 + 8 * 7 = 73
    // characters; a tenth would make 80 and starts a new line.
    if (!line.empty() && line.size() + 1 + call.size() > kWidestLine) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "OPERATORS: " : " ") + call;
  }
  if (!line.empty()) out += line + "\n";
}

}  // namespace

std::string cabrillo_header(const CabrilloStation& station, const ClubFacts& club) {
  std::string out = "START-OF-LOG: 3.0\n";
  put(out, "CREATED-BY", station.created_by);
  out += "CONTEST: ARRL-FD\n";
  put(out, "CALLSIGN", station.call);
  put(out, "LOCATION", station.section);
  put(out, "CATEGORY-OPERATOR", club.category_operator);
  put(out, "CATEGORY-STATION", club.category_station);
  put(out, "CATEGORY-TRANSMITTER", club.category_transmitter);
  // Never left out: without a category from the club, the multiplier decides.
  put(out, "CATEGORY-POWER", power_category(club, station.power_multiplier));
  out += "CLAIMED-SCORE: " + std::to_string(station.claimed_score) + "\n";
  put(out, "CLUB", club.club);
  put(out, "NAME", club.name);
  for (const std::string& line : club.address) put(out, "ADDRESS", line);
  put(out, "EMAIL", club.email);
  put_operators(out, all_operators(station, club));
  for (const std::string& line : club.soapbox) put(out, "SOAPBOX", line);
  // The longest bonus value, 59 characters with four-digit points, leaves 54 for the words: 21 +
  // 54 = 75.
  for (const Bonus& bonus : club.bonuses)
    put(out, "SOAPBOX", "Bonus " + std::to_string(bonus.points) + ": " + bonus.what);
  if (!club.bonuses.empty()) put(out, "SOAPBOX", "Bonus points in all: " + std::to_string(club.bonus_points()));
  return out;
}
