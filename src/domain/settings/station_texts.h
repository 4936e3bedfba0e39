// The station's texts as the form holds them (the fields Station to
// Operator), for the domain to read: the settings file records them, a log's
// file name is made of the band and the mode. A view into the form, never
// kept.
#pragma once

// The station's call until the operator sets it (Alt-1): a call of no one,
// which a log for submission must not go out under unasked.
constexpr const char* kDefaultStationCall = "N0CAL";

struct StationTexts {
  const char* call;           // Station
  const char* station_class;  // Class
  const char* section;        // Section
  const char* band;           // Band, a name of kBandNames when it is valid
  const char* mode;           // Mode, a name of kModeNames when it is valid
  const char* logger;         // Logger
  const char* op;             // Operator
};
