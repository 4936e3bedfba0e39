// The band and mode tables and the station settings file "vorak.cfg".
#pragma once

#include <cstddef>
#include <cstdint>

#include "domain/settings/stnparam.h"
#include "platform/platform.h"

// The settings in use.
struct SettingsInUse {
  STNPARAM EFILE = {};  // the settings record as last read or gathered for the settings file
  int16_t BA = 0;       // the Band field's index in BANDI, kBandCount when it is none of them
  int16_t MO = 0;       // the Mode field's index in MODEI, kModeCount when it is none of them
};

struct State;

extern const char BANDI[kBandCount][4];
extern const char MODEI[kModeCount][4];

// 1 when the Band (Mode) field holds a name of its table; BA (MO) := its index,
// or the table's size when it holds none.
int16_t VALIDBAND(State& s);
int16_t VALIDMODE(State& s);

// Reads a file into a buffer of BUFFSIZE bytes; 1 when it cannot be opened.
// `status`, when given, receives how the read went.
int16_t RDPFILE(State& s, const char* FNAME, uint8_t* BUFFER, int16_t BUFFSIZE, FileStatus* status = nullptr);
// Writes BUFFSIZE bytes as the whole file, crash-safe.
FileStatus WRPFILE(State& s, const char* FNAME, const uint8_t* BUFFER, int16_t BUFFSIZE);
// Gathers the settings into EFILE and writes "vorak.cfg".
FileStatus SAVEPFILE(State& s);
// Reads "vorak.cfg" into EFILE, the fields and the clock, and shows fields 0
// to 6; 0 when there is no settings file.
int16_t LOADPFILE(State& s);

// The 119-byte file form of the settings record.
void encode_settings(const STNPARAM& p, uint8_t* bytes);
// Fills p from the first `size` bytes (at most 119); the rest of p stays.
void decode_settings(const uint8_t* bytes, size_t size, STNPARAM& p);
