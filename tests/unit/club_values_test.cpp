// What the club's buckets hold, read as the work of anyone: a station, a
// place, a place's key. Anything that is not exactly one is refused whole.
#include "domain/club/club_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ClubValues, AStationIsReadOnlyWhenItIsExactlyOne) {
  const struct {
    std::string value;
    bool station;
    const char* note;
  } cases[] = {
      {"1 W9FD 3A IL", true, "call, class, section"},
      {"1 VE3/W9FDX 12A ONE", true, "the longest texts of the fields"},
      {"1 W9FD/VE3XYZ 3A IL", false, "a call longer than the Station field"},
      {"1 W9FD 3AAAA IL", false, "a class longer than its field"},
      {"1 W9FD 3A NFLXX", false, "a section longer than its field"},
      {"1 w9fd 3A IL", false, "lower case is never typed"},
      {"1 W9FD 3A", false, "a field missing"},
      {"1 W9FD 3A IL X", false, "one too many"},
      {"1 W9FD  3A IL", false, "an empty field"},
      {"1 W9FD 3A IL ", false, "a blank at the end"},
      {"2 W9FD 3A IL", false, "a version of later programs"},
      {"1 W9-D 3A IL", false, "a character no field takes"},
      {"1 W9FD 3A I\nL", false, "a line end"},
      {"", false, "nothing"},
      {"1 " + std::string(70, 'A') + " 3A IL", false, "too long"},
  };
  for (const auto& c : cases) {
    const std::optional<ClubStation> station = decode_club_station(bytes(c.value));
    EXPECT_EQ(c.station, station.has_value()) << c.note;
    if (station) {
      EXPECT_EQ(bytes(c.value), encode_club_station(*station)) << c.note;
    }
  }
  const ClubStation w9fd = *decode_club_station(bytes("1 W9FD 3A IL"));
  EXPECT_EQ((ClubStation{"W9FD", "3A", "IL"}), w9fd);
  EXPECT_TRUE(encode_club_station({"W9FD", "", "IL"}).empty()) << "a station of an empty class is no club's";
  EXPECT_TRUE(encode_club_station({"W9 FD", "3A", "IL"}).empty()) << "nor of a text no field takes";
  // A byte past ASCII, whatever it means, is no field's.
  std::vector<uint8_t> high = bytes("1 W9FD 3A IL");
  high[3] = 0xC9;
  EXPECT_FALSE(decode_club_station(high));
}

TEST(ClubValues, APlaceIsReadOnlyWhenItIsExactlyOne) {
  const struct {
    std::string value;
    bool place;
    const char* note;
  } cases[] = {
      {"1 20 CW N9XX main", true, "the main station"},
      {"1 SAT FM KA1ABCD gota", true, "the GOTA station, the longest operator"},
      {"1 20 CW - main", true, "no operator"},
      {"1 20 CW N9XX GOTA", false, "the station word in lower case only"},
      {"1 20 CW N9XX other", false, "neither station"},
      {"1 20 CW main", false, "a field missing"},
      {"1 2000 CW N9XX main", false, "a band longer than its field"},
      {"1 20 CWXX N9XX main", false, "a mode longer than its field"},
      {"1 20 CW KA1ABCDE main", false, "an operator longer than its field"},
      {"1 20 CW -- main", false, "no operator is one '-'"},
      {"1 20 cw N9XX main", false, "lower case"},
      {"0 20 CW N9XX main", false, "another version"},
      {"1 20 CW N9XX main\n", false, "a line end"},
      {std::string(80, '1'), false, "too long"},
  };
  for (const auto& c : cases) {
    const std::optional<PositionPlace> place = decode_position_place(bytes(c.value));
    EXPECT_EQ(c.place, place.has_value()) << c.note;
    if (place) {
      EXPECT_EQ(bytes(c.value), encode_position_place(*place)) << c.note;
    }
  }
  EXPECT_EQ((PositionPlace{"SAT", "FM", "KA1ABCD", true}), *decode_position_place(bytes("1 SAT FM KA1ABCD gota")));
  EXPECT_EQ("", decode_position_place(bytes("1 20 CW - main"))->op);
  EXPECT_EQ(bytes("1 40 SSB - main"), encode_position_place({"40", "SSB", "", false}));
  EXPECT_TRUE(encode_position_place({"", "CW", "N9XX", false}).empty()) << "no band, no place";
}

TEST(ClubValues, APlacesKeyNamesItsPositionInHex) {
  EXPECT_EQ("54454e542d32", position_place_key("TENT-2"));
  EXPECT_EQ("TENT-2", position_of_place_key("54454e542d32").value_or("?"));
  // Any name of the hub's (bytes a subject cannot hold among them) comes back.
  const std::string odd = "tent 2.\x01\xff";
  EXPECT_EQ(odd, position_of_place_key(position_place_key(odd)).value_or("?"));
  const struct {
    std::string key;
    const char* note;
  } refused[] = {
      {"", "no name"},
      {"54454e542d3", "an odd length"},
      {"54454E542D32", "upper-case hex is not how names are keyed"},
      {"TENT-2", "not hex"},
      {std::string(130, 'a'), "longer than any name of the hub's"},
  };
  for (const auto& r : refused) EXPECT_FALSE(position_of_place_key(r.key)) << r.note;
  EXPECT_TRUE(position_of_place_key(std::string(128, 'a'))) << "a name of 64 bytes, the longest";
}

}  // namespace
