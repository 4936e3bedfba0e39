#include "club/club_tables.h"

const char kClubBandNames[kClubBandCount][4] = {"160", "80", "40", "20", "15", "10", "02"};
const char kClubModeNames[kClubModeCount][4] = {"CW", "SSB", "FM", "DIG"};

namespace {

template <int Count>
int index_in(const char (&table)[Count][4], const std::string& name) {
  for (int i = 0; i < Count; ++i)
    if (name == table[i]) return i;
  return -1;
}

}  // namespace

int club_band_index(const std::string& name) { return index_in(kClubBandNames, name); }

int club_mode_index(const std::string& name) { return index_in(kClubModeNames, name); }
