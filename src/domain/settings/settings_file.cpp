#include "domain/settings/settings_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/error_text.h"
#include "base/little_endian.h"
#include "base/text.h"
#include "domain/settings/band_mode.h"

namespace {

// Offsets of the members in the file.
constexpr int kOffPCALL = 0, kOffPCLAS = 11, kOffPSECT = 16, kOffPBAND = 21, kOffPMODE = 25, kOffPLOGR = 29,
              kOffPOPER = 37, kOffPTIMEZONE = 45, kOffPBTIME1 = 49, kOffCTX = 53, kOffMarks = 109, kOffPOWER = 118;

}  // namespace

const ZoneMarkPair kZoneMarkPairs[9] = {
    {&SettingsRecord::PAX, &Clock::atlantic_mark}, {&SettingsRecord::PEX, &Clock::eastern_mark},
    {&SettingsRecord::PCX, &Clock::central_mark},  {&SettingsRecord::PMX, &Clock::mountain_mark},
    {&SettingsRecord::PPX, &Clock::pacific_mark},  {&SettingsRecord::P1X, &Clock::minus10_mark},
    {&SettingsRecord::P9X, &Clock::minus9_mark},   {&SettingsRecord::P5X, &Clock::unlisted_mark},
    {&SettingsRecord::P3X, &Clock::minus3_mark},
};

void take_zone_marks(const SettingsRecord& p, Clock& clock) {
  for (const ZoneMarkPair& pair : kZoneMarkPairs) clock.*pair.clock = p.*pair.setting;
}

bool valid_band(SettingsInUse& settings, const char* band) {
  settings.band_index = band_index(band);
  return settings.band_index < kBandCount;
}

bool valid_mode(SettingsInUse& settings, const char* mode) {
  settings.mode_index = mode_index(mode);
  return settings.mode_index < kModeCount;
}

void encode_settings(const SettingsRecord& p, uint8_t* bytes) {
  put_text(bytes + kOffPCALL, p.PCALL, sizeof p.PCALL);
  put_text(bytes + kOffPCLAS, p.PCLAS, sizeof p.PCLAS);
  put_text(bytes + kOffPSECT, p.PSECT, sizeof p.PSECT);
  put_text(bytes + kOffPBAND, p.PBAND, sizeof p.PBAND);
  put_text(bytes + kOffPMODE, p.PMODE, sizeof p.PMODE);
  put_text(bytes + kOffPLOGR, p.PLOGR, sizeof p.PLOGR);
  put_text(bytes + kOffPOPER, p.POPER, sizeof p.POPER);
  put_u32(bytes + kOffPTIMEZONE, static_cast<uint32_t>(p.PTIMEZONE));
  put_u32(bytes + kOffPBTIME1, static_cast<uint32_t>(p.PBTIME1));
  for (int b = 0; b < kStoredBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) put_u16(bytes + kOffCTX + 8 * b + 2 * m, static_cast<uint16_t>(p.CTX[b][m]));
  const uint8_t marks[9] = {p.PAX, p.PEX, p.PCX, p.PMX, p.PPX, p.P1X, p.P9X, p.P5X, p.P3X};
  std::memcpy(bytes + kOffMarks, marks, sizeof marks);
  bytes[kOffPOWER] = static_cast<uint8_t>(p.POWER);
}

// The bytes the file has replace the beginning of p's own image, so a short
// file changes only the members (and parts of members) it reaches.
void decode_settings(const uint8_t* bytes, size_t size, SettingsRecord& p) {
  uint8_t image[kSettingsRecordSize];
  encode_settings(p, image);
  if (size > 0) std::memcpy(image, bytes, std::min(size, static_cast<size_t>(kSettingsRecordSize)));
  auto text = [&](char* member, size_t width, int offset) {
    copy_text(member, width, reinterpret_cast<const char*>(image + offset));
  };
  // copy_text reads at most width - 1 bytes, so a member without its NUL is
  // cut and never read past.
  text(p.PCALL, sizeof p.PCALL, kOffPCALL);
  text(p.PCLAS, sizeof p.PCLAS, kOffPCLAS);
  text(p.PSECT, sizeof p.PSECT, kOffPSECT);
  text(p.PBAND, sizeof p.PBAND, kOffPBAND);
  text(p.PMODE, sizeof p.PMODE, kOffPMODE);
  text(p.PLOGR, sizeof p.PLOGR, kOffPLOGR);
  text(p.POPER, sizeof p.POPER, kOffPOPER);
  p.PTIMEZONE = static_cast<int32_t>(get_u32(image + kOffPTIMEZONE));
  p.PBTIME1 = static_cast<int32_t>(get_u32(image + kOffPBTIME1));
  for (int b = 0; b < kStoredBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) p.CTX[b][m] = static_cast<int16_t>(get_u16(image + kOffCTX + 8 * b + 2 * m));
  const uint8_t* marks = image + kOffMarks;
  p.PAX = marks[0];
  p.PEX = marks[1];
  p.PCX = marks[2];
  p.PMX = marks[3];
  p.PPX = marks[4];
  p.P1X = marks[5];
  p.P9X = marks[6];
  p.P5X = marks[7];
  p.P3X = marks[8];
  p.POWER = static_cast<int8_t>(image[kOffPOWER]);
}

FileStatus read_file_into(Files& files, const char* name, uint8_t* buffer, int16_t byte_count) {
  std::vector<uint8_t> bytes;
  size_t wanted = byte_count > 0 ? static_cast<size_t>(byte_count) : 0;
  FileStatus read = files.read(name, bytes, wanted);
  if (!read.ok()) {
    if (!files.exists(name)) files.write(name, {});
    return read;
  }
  size_t got = std::min(wanted, bytes.size());
  if (got > 0) std::memcpy(buffer, bytes.data(), got);
  return read;
}

FileStatus write_file_from(Files& files, const char* name, const uint8_t* buffer, int16_t byte_count) {
  size_t size = byte_count > 0 ? static_cast<size_t>(byte_count) : 0;
  return files.write(name, std::vector<uint8_t>(buffer, buffer + size));
}

namespace {

// Gathers the settings into the settings record (band_index and mode_index with them).
void gather_settings(SettingsInUse& settings, const SettingsSources& from) {
  const bool band_ok = valid_band(settings, from.station.band);
  const bool mode_ok = valid_mode(settings, from.station.mode);
  SettingsRecord& p = settings.record;
  copy_text(p.PCALL, from.station.call);
  copy_text(p.PCLAS, from.station.station_class);
  copy_text(p.PSECT, from.station.section);
  copy_text(p.PBAND, from.station.band);
  copy_text(p.PMODE, from.station.mode);
  copy_text(p.PLOGR, from.station.logger);
  copy_text(p.POPER, from.station.op);
  const Clock& clock = from.clock;
  p.PTIMEZONE = clock.seconds_west;
  p.PBTIME1 = from.start_tick;
  // The bands from 6 m up have no count in the file: the score counts the logs.
  if (band_ok && mode_ok && settings.band_index < kStoredBandCount)
    p.CTX[settings.band_index][settings.mode_index] = from.counted;
  for (const ZoneMarkPair& pair : kZoneMarkPairs) p.*pair.setting = clock.*pair.clock;
}

}  // namespace

SettingsRecord gathered_settings(const SettingsInUse& settings, const SettingsSources& from) {
  SettingsInUse gathered = settings;
  gather_settings(gathered, from);
  return gathered.record;
}

FileStatus write_settings_file(Files& files, SettingsInUse& settings, const SettingsSources& from) {
  gather_settings(settings, from);
  uint8_t image[kSettingsRecordSize];
  encode_settings(settings.record, image);
  return write_file_from(files, kSettingsFileName, image, kSettingsRecordSize);
}

SettingsRead read_settings_file(Files& files, SettingsRecord& record) {
  if (!files.exists(kSettingsFileName)) return {SettingsLoad::kNoFile, {}};
  uint8_t image[kSettingsRecordSize];
  encode_settings(record, image);
  const FileStatus read = read_file_into(files, kSettingsFileName, image, kSettingsRecordSize);
  if (!read.ok() && read.error == kNotRegularFile) {
    // A FIFO, device or link in its place is never read: the built-in settings stay.
    return {SettingsLoad::kRefused, Why::because(file_error_text("unable to read", kSettingsFileName, read.error) +
                                                 "; built-in settings used")};
  }
  decode_settings(image, kSettingsRecordSize, record);
  return {SettingsLoad::kRead, {}};
}
