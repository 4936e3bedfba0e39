#include "domain/settings/band_mode_facts.h"

// The logs know only the band, not the frequency: Cabrillo takes the band's
// lower edge on HF and the band code ("144") on 2 m.
const BandFacts kBandFacts[kBandCount] = {
    {"1800", "160m"},  // "160"
    {"3500", "80m"},   // "80"
    {"7000", "40m"},   // "40"
    {"14000", "20m"},  // "20"
    {"21000", "15m"},  // "15"
    {"28000", "10m"},  // "10"
    {"144", "2m"},     // "02"
};

// A digital contact of unknown kind: DATA is the generic group that
// confirmation uploads accept.
const ModeFacts kModeFacts[kModeCount] = {
    {"CW", "CW", 2},    // "CW"
    {"PH", "SSB", 1},   // "SSB"
    {"PH", "FM", 1},    // "FM"
    {"DG", "DATA", 2},  // "DIG"
};
