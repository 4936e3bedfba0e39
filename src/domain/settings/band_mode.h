// The tables of the bands and the modes that have a log of their own.
#pragma once

#include <cstdint>
#include <string>

#include "domain/settings/settings_record.h"

extern const char kBandNames[kBandCount][4];
extern const char kModeNames[kModeCount][4];

// The index of a name in kBandNames (kModeNames); the table's size when it is none.
int16_t band_index(const char* text);
int16_t mode_index(const char* text);
// The names of a table, a blank between them: "160 80 40 20 15 10 02 06 222
// 432 902 1G2 SAT" and "CW SSB FM DIG".
std::string band_names();
std::string mode_names();

// The satellite band: chosen by hand only, whatever the dial says.
constexpr const char* kSatelliteBand = "SAT";
bool is_satellite_band(const char* band);
