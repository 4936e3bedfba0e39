// What the reports need to know of the bands and modes of the logs: their
// Cabrillo and ADIF names, and the points a contact earns (mode_points of the score).
#pragma once

#include "domain/settings/settings_record.h"

struct BandFacts {
  const char* cabrillo_frequency;  // the band's lower edge in kHz on HF, its band code from 50 MHz up
  const char* adif_band;           // nullptr where ADIF has no band for it (satellite)
  const char* adif_prop_mode;      // ADIF's propagation mode where the band stands for one, else nullptr
};

struct ModeFacts {
  const char* cabrillo_mode;  // CW, PH for all phone, DG for digital
  const char* adif_mode;
  int points;  // a contact's points before the power multiplier
};

// In the order of kBandNames and kModeNames: index b of kBandFacts describes kBandNames[b].
extern const BandFacts kBandFacts[kBandCount];
extern const ModeFacts kModeFacts[kModeCount];
