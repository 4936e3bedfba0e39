// The station settings file "vorak.cfg": the settings in use, the 119-byte
// file form of the settings record, its reading and its writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/why.h"
#include "domain/clock/clock.h"
#include "domain/settings/settings_record.h"
#include "domain/settings/station_texts.h"
#include "platform/files.h"

// The name of the settings file in the program's folder.
constexpr const char* kSettingsFileName = "vorak.cfg";

// The settings in use.
struct SettingsInUse {
  SettingsRecord record = {};  // the settings record as last read or gathered for the settings file
  int16_t band_index = 0;      // the Band field's index in kBandNames, kBandCount when it is none of them
  int16_t mode_index = 0;      // the Mode field's index in kModeNames, kModeCount when it is none of them
};

// Where the settings record is gathered from, besides the record itself.
struct SettingsSources {
  StationTexts station;  // the station's texts
  const Clock& clock;    // seconds_west and the marks of the time zones
  int32_t start_tick;    // the rate meter's start
  int16_t counted;       // the contacts of the log in use: its count in CTX
};

// The marks of the time zones, pair by pair as the settings record and the
// clock hold them.
struct ZoneMarkPair {
  uint8_t SettingsRecord::*setting;
  uint8_t Clock::*clock;
};
extern const ZoneMarkPair kZoneMarkPairs[9];
// The clock takes the marks of the settings record.
void take_zone_marks(const SettingsRecord& p, Clock& clock);

// Whether the text is a name of kBandNames (kModeNames); records its index in
// band_index (mode_index), the table's size when it is none.
bool valid_band(SettingsInUse& settings, const char* band);
bool valid_mode(SettingsInUse& settings, const char* mode);

// Reads a file into a buffer of byte_count bytes (a shorter file fills its
// beginning). A file that is missing is created empty.
FileStatus read_file_into(Files& files, const char* name, uint8_t* buffer, int16_t byte_count);
// Writes byte_count bytes as the whole file, crash-safe.
FileStatus write_file_from(Files& files, const char* name, const uint8_t* buffer, int16_t byte_count);
// The record write_settings_file gathers and writes, `settings` left as they are.
SettingsRecord gathered_settings(const SettingsInUse& settings, const SettingsSources& from);
// Gathers the settings into the settings record (band_index and mode_index with them) and writes "vorak.cfg".
FileStatus write_settings_file(Files& files, SettingsInUse& settings, const SettingsSources& from);

// How a read of the settings file went.
enum class SettingsLoad {
  kNoFile,   // there is none: the built-in settings stay
  kRefused,  // a link, FIFO or device in its place, never read: the built-in settings stay
  kRead,     // record holds what the file held (a short file changes only what it reaches)
};
struct SettingsRead {
  SettingsLoad outcome = SettingsLoad::kNoFile;
  Why why;  // for row 25 when refused; ok when the file was read or there is none

  bool ok() const { return why.ok(); }
};
// Reads "vorak.cfg" over the settings record.
SettingsRead read_settings_file(Files& files, SettingsRecord& record);

// The 119-byte file form of the settings record.
void encode_settings(const SettingsRecord& p, uint8_t* bytes);
// Fills p from the first `size` bytes (at most 119); the rest of p stays.
void decode_settings(const uint8_t* bytes, size_t size, SettingsRecord& p);
