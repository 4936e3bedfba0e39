// The GOTA station's settings file in a position's folder that is not the
// GOTA station's own: what a submission of the folder reads for the call
// the GOTA station's contacts go out under.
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
