#include "domain/settings/gota_settings.h"

#include <cstring>

#include "base/text.h"
#include "domain/settings/settings_file.h"

namespace {

// The record a new file begins from: `own` as it stands, or, when it is not
// whole, `other` without its counts (they are of the other station's logs).
enum class Beginning { kOwn, kOther, kNone };
Beginning begin_from(const std::vector<uint8_t>& own, const std::vector<uint8_t>& other, SettingsRecord& settings) {
  const size_t whole = static_cast<size_t>(kSettingsRecordSize);
  if (own.size() == whole) {
    decode_settings(own.data(), whole, settings);
    return Beginning::kOwn;
  }
  if (other.size() != whole) return Beginning::kNone;
  decode_settings(other.data(), whole, settings);
  for (auto& band : settings.CTX)
    for (int16_t& count : band) count = 0;
  return Beginning::kOther;
}

// A text member set to `text` alone, with no tail of an older one.
template <size_t Size>
void name_member(char (&member)[Size], const std::string& text) {
  std::memset(member, 0, Size);
  copy_text(member, text.c_str());
}

template <size_t Size>
bool member_is(const char (&member)[Size], const std::string& text) {
  return member_text(member, Size) == text;
}

std::vector<uint8_t> bytes_of(const SettingsRecord& settings) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kSettingsRecordSize));
  encode_settings(settings, bytes.data());
  return bytes;
}

}  // namespace

bool gota_settings_naming(const std::vector<uint8_t>& gota_file, const std::vector<uint8_t>& main_file,
                          const std::string& call, std::vector<uint8_t>& bytes) {
  bytes.clear();
  SettingsRecord settings = {};
  const Beginning beginning = begin_from(gota_file, main_file, settings);
  if (beginning == Beginning::kNone) return false;
  if (beginning == Beginning::kOwn && member_is(settings.PCALL, call)) return false;
  name_member(settings.PCALL, call);
  bytes = bytes_of(settings);
  return true;
}

bool main_settings_naming(const std::vector<uint8_t>& main_file, const std::vector<uint8_t>& gota_file,
                          const MainStationTexts& station, std::vector<uint8_t>& bytes) {
  bytes.clear();
  SettingsRecord settings = {};
  const Beginning beginning = begin_from(main_file, gota_file, settings);
  if (beginning == Beginning::kNone) return false;
  if (beginning == Beginning::kOwn && member_is(settings.PCALL, station.call) &&
      member_is(settings.PCLAS, station.station_class) && member_is(settings.PSECT, station.section))
    return false;
  name_member(settings.PCALL, station.call);
  name_member(settings.PCLAS, station.station_class);
  name_member(settings.PSECT, station.section);
  bytes = bytes_of(settings);
  return true;
}
