#include "domain/settings/gota_settings.h"

#include <cstring>

#include "base/text.h"
#include "domain/settings/settings_file.h"

bool gota_settings_naming(const std::vector<uint8_t>& gota_file, const std::vector<uint8_t>& main_file,
                          const std::string& call, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const size_t whole = static_cast<size_t>(kSettingsRecordSize);
  SettingsRecord settings = {};
  if (gota_file.size() == whole) {
    decode_settings(gota_file.data(), whole, settings);
    if (member_text(settings.PCALL, sizeof settings.PCALL) == call) return false;
  } else if (main_file.size() == whole) {
    decode_settings(main_file.data(), whole, settings);
    for (auto& band : settings.CTX)
      for (int16_t& count : band) count = 0;
  } else {
    return false;
  }
  std::memset(settings.PCALL, 0, sizeof settings.PCALL);
  copy_text(settings.PCALL, call.c_str());
  bytes.resize(whole);
  encode_settings(settings, bytes.data());
  return true;
}
