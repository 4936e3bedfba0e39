// Who we are, for the submission: the small text file that a club fills once
// in the log folder ("vorak.club"), and the command line's --set KEY=VALUE,
// which replaces the file's lines of that key.
//
//   # W9FD Field Day 2026
//   CATEGORY-OPERATOR: MULTI-OP
//   CLUB: Example Valley Amateur Radio Club
//   ADDRESS: 12 Main Street
//   ADDRESS: Springfield, WI 53000
//   EMAIL: fd@example.org
//   OPERATORS: W9FD K9ABC N9XX
//   BONUS: 100 100% emergency power
//
// One "KEY: value" a line; blank lines and lines that begin with '#' are
// passed over. Keys in any case, values of a list in any case (written in
// upper case). Plain printable ASCII only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The name of the club file in the log folder.
extern const char* const kClubFileName;
// The most bytes a club file may hold.
constexpr size_t kClubFileMostBytes = 16384;

struct Bonus {
  int points = 0;
  std::string what;  // what the points are claimed for
};

// The values given; an empty text or list was not given.
struct ClubFacts {
  std::string category_operator;     // SINGLE-OP, MULTI-OP, CHECKLOG
  std::string category_station;      // FIXED, MOBILE, PORTABLE
  std::string category_transmitter;  // ONE, TWO, LIMITED, UNLIMITED
  std::string category_power;        // QRP, LOW, HIGH (HIGH fits no edition)
  std::string club, name, email;
  std::vector<std::string> address;    // its lines in order
  std::vector<std::string> operators;  // one call an entry, in the order written
  std::vector<std::string> soapbox;    // its lines in order
  std::vector<Bonus> bonuses;          // in the order written

  int64_t bonus_points() const;
};

struct ClubRead {
  ClubFacts facts;                  // what was read; not to be used when errors were found
  std::vector<std::string> errors;  // each names its file and line, or its --set
  bool ok() const { return errors.empty(); }
};

// Reads the club file's text (none: no club file; `name` names it in the
// messages) and the command line's "KEY=VALUE" settings, each of which
// replaces every line of its key in the file. Every line is checked: an
// unknown key, a value of no list, a text too long or not printable ASCII,
// a key given twice, too many lines of a key.
ClubRead read_club(const std::optional<std::string>& file_text, const std::string& name,
                   const std::vector<std::string>& settings);

// Why the facts cannot go into a submission from this edition (its power
// multiplier: 5 or 2), each naming the key: a key that the Field Day
// template requires and that was not given (the messages say to put it in
// the club file `name`), a power category that does not fit the edition.
// Empty when they can.
std::vector<std::string> club_problems(const ClubFacts& facts, int power_multiplier, const std::string& name);

// The CATEGORY-POWER written: the club's, else the edition's own (QRP for a
// multiplier of 5, LOW for 2).
std::string power_category(const ClubFacts& facts, int power_multiplier);
