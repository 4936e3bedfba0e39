// The settings file of the station a position is not: at a main position
// the GOTA station's in its folder, for the call the GOTA station's contacts
// go out under; at the GOTA position the main station's in the folder its
// own is in, for the club's call, class and section. A submission of the
// folder reads both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of the GOTA station's settings file that names `call`: the file
// as it stands with its call changed, or, when it is not a whole record, the
// main station's settings with the GOTA call and no counts (the counts are
// of the main station's logs). False, with `bytes` left empty, when the file
// names the call already or neither file is a whole record to begin from.
bool gota_settings_naming(const std::vector<uint8_t>& gota_file, const std::vector<uint8_t>& main_file,
                          const std::string& call, std::vector<uint8_t>& bytes);

// The club's station as the main station's settings file names it.
struct MainStationTexts {
  std::string call;
  std::string station_class;
  std::string section;
};

// The bytes of the main station's settings file that names `station`: the
// file as it stands with its call, class and section changed, or, when it is
// not a whole record, the GOTA station's settings with them and no counts.
// False, with `bytes` left empty, when the file names them already or
// neither file is a whole record to begin from.
bool main_settings_naming(const std::vector<uint8_t>& main_file, const std::vector<uint8_t>& gota_file,
                          const MainStationTexts& station, std::vector<uint8_t>& bytes);
