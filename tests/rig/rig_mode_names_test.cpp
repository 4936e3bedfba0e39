// The mode table against Hamlib's own spelling of its modes: every mode that
// this Hamlib knows is either a mode of the logs or deliberately none, so a
// misspelt name in the table cannot pass for a mode it never matches.
#include <gtest/gtest.h>
#include <hamlib/rig.h>

#include <map>
#include <string>

#include "domain/settings/rig_bands.h"

namespace {

TEST(RigModeNames, EveryHamlibModeIsOfALogOrDeliberatelyNone) {
  // Hamlib's name (rig_strrmode) and the log's mode; "" for none of them:
  // the receive-only and synchronous AM forms, FAX, the digital voice modes
  // and the instrument modes are no contact of the four logs.
  const std::map<std::string, std::string> kExpected = {
      {"AM", "SSB"},
      {"CW", "CW"},
      {"USB", "SSB"},
      {"LSB", "SSB"},
      {"RTTY", "DIG"},
      {"FM", "FM"},
      {"WFM", "FM"},
      {"CWR", "CW"},
      {"RTTYR", "DIG"},
      {"AMS", ""},
      {"PKTLSB", "DIG"},
      {"PKTUSB", "DIG"},
      {"FM-D", "DIG"},
      {"PKTFM", "DIG"},
      {"ECSSUSB", ""},
      {"ECSSLSB", ""},
      {"FAX", ""},
      {"SAM", ""},
      {"SAL", ""},
      {"SAH", ""},
      {"DSB", ""},
      {"FMN", "FM"},
      {"AM-D", "DIG"},
      {"PKTAM", "DIG"},
      {"P25", ""},
      {"D-STAR", ""},
      {"DPMR", ""},
      {"NXDN-VN", ""},
      {"NXDN-N", ""},
      {"DCR", ""},
      {"AMN", "SSB"},
      {"PSK", "DIG"},
      {"PSKR", "DIG"},
      {"DD", ""},
      {"C4FM", ""},
      {"PKTFMN", "DIG"},
      {rig_strrmode(RIG_MODE_SPEC), ""},
      {"CWN", "CW"},
      {"IQ", ""},
      {"ISBUSB", ""},
      {"ISBLSB", ""},
      {"USBD1", "DIG"},
      {"USBD2", "DIG"},
      {"USBD3", "DIG"},
      {"LSBD1", "DIG"},
      {"LSBD2", "DIG"},
      {"LSBD3", "DIG"},
      {"WFMS", "FM"},
  };
  int known = 0;
  for (int bit = 0; bit < 64; ++bit) {
    const char* name = rig_strrmode(static_cast<rmode_t>(1) << bit);
    if (name == nullptr || name[0] == '\0') continue;
    ++known;
    const auto expected = kExpected.find(name);
    ASSERT_NE(expected, kExpected.end()) << "Hamlib's mode " << name << " is in no row of the expected table";
    const char* mode = mode_of_rig_mode(name);
    EXPECT_EQ(expected->second, mode != nullptr ? mode : "") << name;
  }
  EXPECT_GE(known, 30);  // this Hamlib's modes were read
}

}  // namespace
