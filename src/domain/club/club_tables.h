// The bands and modes of the club log: the program's own lists, in their
// order. A club log has one log per station, band and mode: the main
// station's, numbered band-major, then the GOTA station's in the same order.
#pragma once

#include <string>

#include "domain/settings/band_mode.h"

constexpr int kClubBandCount = kBandCount;
constexpr int kClubModeCount = kModeCount;
constexpr int kClubStationLogCount = kClubBandCount * kClubModeCount;  // the logs of one station
constexpr int kClubLogCount = 2 * kClubStationLogCount;                // the main station's, then the GOTA station's

// The index of a band (mode) name of the list, or -1 for any other text.
int club_band_index(const std::string& name);
int club_mode_index(const std::string& name);

// One station's band and mode: indices into the lists, and whether it is
// the club's GOTA station (its contacts are duped among its own only).
struct LogRef {
  int band = 0;
  int mode = 0;
  bool gota = false;  // the GOTA station's log; the main station's otherwise
  bool valid() const { return band >= 0 && band < kClubBandCount && mode >= 0 && mode < kClubModeCount; }
  // 0 to kClubLogCount - 1: the main station's logs first.
  int number() const { return (gota ? kClubStationLogCount : 0) + band * kClubModeCount + mode; }
  static LogRef of_number(int number) {
    const int within = number % kClubStationLogCount;
    return {within / kClubModeCount, within % kClubModeCount, number >= kClubStationLogCount};
  }
  bool operator==(const LogRef& other) const { return band == other.band && mode == other.mode && gota == other.gota; }
  bool operator!=(const LogRef& other) const { return !(*this == other); }
};
