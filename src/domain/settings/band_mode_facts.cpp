#include "domain/settings/band_mode_facts.h"

// The logs know only the band, not the frequency: Cabrillo takes the band's
// lower edge on HF and the band code ("144", "1.2G") from 50 MHz up. A
// satellite contact's uplink and downlink are not logged: Cabrillo's list
// of bands has no satellite entry, so its contacts go out as "SAT", kept
// apart from the terrestrial ones as Field Day counts them; ADIF has no band
// for them either and marks them by PROP_MODE SAT.
const BandFacts kBandFacts[kBandCount] = {
    {"1800", "160m", nullptr},  // "160"
    {"3500", "80m", nullptr},   // "80"
    {"7000", "40m", nullptr},   // "40"
    {"14000", "20m", nullptr},  // "20"
    {"21000", "15m", nullptr},  // "15"
    {"28000", "10m", nullptr},  // "10"
    {"144", "2m", nullptr},     // "02"
    {"50", "6m", nullptr},      // "06"
    {"222", "1.25m", nullptr},  // "222"
    {"432", "70cm", nullptr},   // "432"
    {"902", "33cm", nullptr},   // "902"
    {"1.2G", "23cm", nullptr},  // "1G2"
    {"SAT", nullptr, "SAT"},    // "SAT"
};

// A digital contact of unknown kind: DATA is the generic group that
// confirmation uploads accept.
const ModeFacts kModeFacts[kModeCount] = {
    {"CW", "CW", 2},    // "CW"
    {"PH", "SSB", 1},   // "SSB"
    {"PH", "FM", 1},    // "FM"
    {"DG", "DATA", 2},  // "DIG"
};
