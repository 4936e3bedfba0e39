// The station settings record, kept for the whole run and stored as the
// 119-byte settings file.
#pragma once

#include <cstdint>

// Every band with logs of its own; the first kStoredBandCount of them have
// counts in the settings file, whose layout stays as it always was.
constexpr int kBandCount = 13;
constexpr int kStoredBandCount = 7;
constexpr int kModeCount = 4;
constexpr int kSettingsRecordSize = 119;

// The fields of the 119-byte file, in file order and named as its layout names
// them (hence in upper case). The file form is written and read member by
// member (domain/settings/settings_file.cpp), little-endian.
struct SettingsRecord {
  char PCALL[11];
  char PCLAS[5];
  char PSECT[5];
  char PBAND[4];
  char PMODE[4];
  char PLOGR[8];
  char POPER[8];
  int32_t PTIMEZONE;
  int32_t PBTIME1;
  int16_t CTX[kStoredBandCount][kModeCount];  // contact counts [band][mode] of the first bands
  uint8_t PAX, PEX, PCX, PMX, PPX, P1X, P9X, P5X, P3X;
  int8_t POWER;
};
