// The club's values beside the club log, as the hub's key-value buckets hold
// them: the station's data (call, class, section), one value for the whole
// club that any position may set, and each position's place (band, mode,
// operator, main or GOTA station), one key per position. Both are one short
// line of text, blank-separated tokens after a version:
//   station  "1 W9FD 3A IL"
//   place    "1 20 CW N9XX main"   (operator "-" when the field is empty; "gota" for the GOTA station)
// What comes from the hub is read as the work of anyone: a value that is not
// exactly this is refused, never half taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The longest value either bucket holds; a longer one is junk.
constexpr size_t kMostClubValueBytes = 64;

// The station's data that every position of the club shares.
struct ClubStation {
  std::string call;           // the Station field: 1 to 10 letters, digits and '/'
  std::string station_class;  // the Class field: 1 to 4
  std::string section;        // the Section field: 1 to 4
  bool operator==(const ClubStation& other) const {
    return call == other.call && station_class == other.station_class && section == other.section;
  }
  bool operator!=(const ClubStation& other) const { return !(*this == other); }
};

// The value of a station; empty when a text does not fit its field (it is
// then not the club's to share).
std::vector<uint8_t> encode_club_station(const ClubStation& station);
// The station of a value; none when the value is not one.
std::optional<ClubStation> decode_club_station(const std::vector<uint8_t>& value);

// Where one position is.
struct PositionPlace {
  std::string band;   // as the Band field holds it: "20"
  std::string mode;   // as the Mode field holds it: "CW"
  std::string op;     // the Operator field; may be empty
  bool gota = false;  // the position is the club's GOTA station
  bool operator==(const PositionPlace& other) const {
    return band == other.band && mode == other.mode && op == other.op && gota == other.gota;
  }
  bool operator!=(const PositionPlace& other) const { return !(*this == other); }
};

std::vector<uint8_t> encode_position_place(const PositionPlace& place);
std::optional<PositionPlace> decode_position_place(const std::vector<uint8_t>& value);

// The key of a position's place: its name in lower-case hex, as the
// positions' names are keyed on the hub.
std::string position_place_key(const std::string& position);
// The name of a place's key; none for a key that names no position (not
// hex, an odd length, too long for a name).
std::optional<std::string> position_of_place_key(const std::string& key);
