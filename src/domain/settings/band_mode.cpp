#include "domain/settings/band_mode.h"

#include <cstring>

// The bands of the first logs keep their places (the settings file's counts
// and the club log's state are in this order); the bands from 6 m up follow.
// A name is at most 3 characters, as a log's file name has room for: "02"
// and "06" are metres, "222" to "902" MHz, "1G2" is 1.2 GHz (where "12"
// would read as 12 m), and "SAT" is the satellite contacts, a band of their
// own however their signals travel.
const char kBandNames[kBandCount][4] = {"160", "80",  "40",  "20",  "15",  "10", "02",
                                        "06",  "222", "432", "902", "1G2", "SAT"};
const char kModeNames[kModeCount][4] = {"CW", "SSB", "FM", "DIG"};

namespace {

// Index of text in a table of names, or the table's size when it is none.
template <size_t Count>
int16_t index_in(const char (&table)[Count][4], const char* text) {
  int16_t i = 0;
  while (i < static_cast<int16_t>(Count) && std::strcmp(text, table[i]) != 0) ++i;
  return i;
}

template <size_t Count>
std::string names_of(const char (&table)[Count][4]) {
  std::string out;
  for (const auto& name : table) out += std::string(out.empty() ? "" : " ") + name;
  return out;
}

}  // namespace

int16_t band_index(const char* text) { return index_in(kBandNames, text); }
int16_t mode_index(const char* text) { return index_in(kModeNames, text); }
std::string band_names() { return names_of(kBandNames); }
std::string mode_names() { return names_of(kModeNames); }

bool is_satellite_band(const char* band) { return band != nullptr && std::strcmp(band, kSatelliteBand) == 0; }
