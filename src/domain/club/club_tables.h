// The bands and modes of the club log: the program's own lists, in their
// order. A club log has one log per band and mode, numbered band-major.
#pragma once

#include <string>

#include "domain/settings/band_mode.h"

constexpr int kClubBandCount = kBandCount;
constexpr int kClubModeCount = kModeCount;
constexpr int kClubLogCount = kClubBandCount * kClubModeCount;

// The index of a band (mode) name of the list, or -1 for any other text.
int club_band_index(const std::string& name);
int club_mode_index(const std::string& name);

// One band and mode: indices into the lists.
struct LogRef {
  int band = 0;
  int mode = 0;
  bool valid() const { return band >= 0 && band < kClubBandCount && mode >= 0 && mode < kClubModeCount; }
  int number() const { return band * kClubModeCount + mode; }  // 0 to kClubLogCount - 1
  static LogRef of_number(int number) { return {number / kClubModeCount, number % kClubModeCount}; }
  bool operator==(const LogRef& other) const { return band == other.band && mode == other.mode; }
  bool operator!=(const LogRef& other) const { return !(*this == other); }
};
