// The radio's dial in the program's terms: frequency to band at every band
// edge, Hamlib's mode names to the four modes.
#include "domain/settings/rig_bands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string or_none(const char* name) { return name == nullptr ? "(none)" : name; }

TEST(RigBands, FrequencyToBandAtEachEdge) {
  const struct {
    uint64_t hertz;
    const char* band;  // nullptr: no band of the table
  } kCases[] = {
      {0, nullptr},
      {1'799'999, nullptr},  // 160 m
      {1'800'000, "160"},
      {1'800'001, "160"},
      {1'999'999, "160"},
      {2'000'000, "160"},
      {2'000'001, nullptr},
      {3'499'999, nullptr},  // 80 m
      {3'500'000, "80"},
      {3'500'001, "80"},
      {3'999'999, "80"},
      {4'000'000, "80"},
      {4'000'001, nullptr},
      {5'330'500, nullptr},  // 60 m
      {6'999'999, nullptr},  // 40 m
      {7'000'000, "40"},
      {7'000'001, "40"},
      {7'025'000, "40"},
      {7'299'999, "40"},
      {7'300'000, "40"},
      {7'300'001, nullptr},
      {10'120'000, nullptr},  // 30 m
      {13'999'999, nullptr},  // 20 m
      {14'000'000, "20"},
      {14'000'001, "20"},
      {14'349'999, "20"},
      {14'350'000, "20"},
      {14'350'001, nullptr},
      {18'100'000, nullptr},  // 17 m
      {20'999'999, nullptr},  // 15 m
      {21'000'000, "15"},
      {21'000'001, "15"},
      {21'449'999, "15"},
      {21'450'000, "15"},
      {21'450'001, nullptr},
      {24'900'000, nullptr},  // 12 m
      {27'999'999, nullptr},  // 10 m
      {28'000'000, "10"},
      {28'000'001, "10"},
      {29'699'999, "10"},
      {29'700'000, "10"},
      {29'700'001, nullptr},
      {49'999'999, nullptr},  // 6 m
      {50'000'000, "06"},
      {50'125'000, "06"},
      {54'000'000, "06"},
      {54'000'001, nullptr},
      {143'999'999, nullptr},  // 2 m
      {144'000'000, "02"},
      {144'000'001, "02"},
      {147'999'999, "02"},
      {148'000'000, "02"},
      {148'000'001, nullptr},
      {221'999'999, nullptr},  // 1.25 m
      {222'000'000, "222"},
      {222'100'000, "222"},
      {225'000'000, "222"},
      {225'000'001, nullptr},
      {419'999'999, nullptr},  // 70 cm
      {420'000'000, "432"},
      {446'000'000, "432"},
      {450'000'000, "432"},
      {450'000'001, nullptr},
      {901'999'999, nullptr},  // 33 cm
      {902'000'000, "902"},
      {927'999'999, "902"},
      {928'000'000, "902"},
      {928'000'001, nullptr},
      {1'239'999'999, nullptr},  // 23 cm
      {1'240'000'000, "1G2"},
      {1'296'100'000, "1G2"},
      {1'300'000'000, "1G2"},
      {1'300'000'001, nullptr},
      {2'304'100'000, nullptr},  // 13 cm: no log
      {UINT64_MAX, nullptr},
  };
  for (const auto& c : kCases) EXPECT_EQ(or_none(band_of_frequency(c.hertz)), or_none(c.band)) << c.hertz << " Hz";
}

TEST(RigBands, HamlibModeToMode) {
  const struct {
    const char* hamlib;
    const char* mode;  // nullptr: none of the four
  } kCases[] = {
      {"CW", "CW"},       {"CWR", "CW"},      {"CWN", "CW"},       {"USB", "SSB"},       {"LSB", "SSB"},
      {"AM", "SSB"},      {"AMN", "SSB"},     {"FM", "FM"},        {"WFM", "FM"},        {"FMN", "FM"},
      {"RTTY", "DIG"},    {"RTTYR", "DIG"},   {"PKTUSB", "DIG"},   {"PKTLSB", "DIG"},    {"PKTFM", "DIG"},
      {"FM-D", "DIG"},    {"PKTFMN", "DIG"},  {"PKTAM", "DIG"},    {"AM-D", "DIG"},      {"PSK", "DIG"},
      {"PSKR", "DIG"},    {"USBD1", "DIG"},   {"LSBD3", "DIG"},    {"WFMS", "FM"},       {"USBD", nullptr},
      {"USBD4", nullptr}, {"", nullptr},      {"cw", nullptr},     {"CW ", nullptr},     {"C", nullptr},
      {"CWRX", nullptr},  {"USB-D", nullptr}, {"FAX", nullptr},    {"ECSSUSB", nullptr}, {"SAM", nullptr},
      {"AMS", nullptr},   {"DSB", nullptr},   {"D-STAR", nullptr}, {"C4FM", nullptr},    {"IQ", nullptr},
  };
  for (const auto& c : kCases) EXPECT_EQ(or_none(mode_of_rig_mode(c.hamlib)), or_none(c.mode)) << c.hamlib;
  EXPECT_EQ(mode_of_rig_mode(nullptr), nullptr);
}

}  // namespace
