#include "domain/settings/rig_bands.h"

#include <cstring>

namespace {

struct BandEdges {
  uint64_t low_hertz;
  uint64_t high_hertz;
  const char* band;
};

// The amateur bands of the logs, by their US edges. 60, 30, 17 and 12 m
// have no log of their own, so they are not here; nor is the satellite band,
// which the operator alone chooses.
constexpr BandEdges kBands[] = {
    {1'800'000, 2'000'000, "160"},     {3'500'000, 4'000'000, "80"},      {7'000'000, 7'300'000, "40"},
    {14'000'000, 14'350'000, "20"},    {21'000'000, 21'450'000, "15"},    {28'000'000, 29'700'000, "10"},
    {50'000'000, 54'000'000, "06"},    {144'000'000, 148'000'000, "02"},  {222'000'000, 225'000'000, "222"},
    {420'000'000, 450'000'000, "432"}, {902'000'000, 928'000'000, "902"}, {1'240'000'000, 1'300'000'000, "1G2"},
};

struct ModeName {
  const char* hamlib;
  const char* mode;
};

// Hamlib's names of the modes (rig_strrmode; some modes have had two names
// across Hamlib versions, both are here, and the data modes of newer Hamlib
// versions, USBD1 and the like, too). The narrow-filter forms (CWN, FMN,
// AMN) are the same emission as their mode. Digital voice, FAX and the
// exalted-carrier and synchronous receive modes are none of the four.
constexpr ModeName kModes[] = {
    {"CW", "CW"},      {"CWR", "CW"},     {"CWN", "CW"},    {"USB", "SSB"},   {"LSB", "SSB"},    {"AM", "SSB"},
    {"AMN", "SSB"},    {"FM", "FM"},      {"WFM", "FM"},    {"FMN", "FM"},    {"RTTY", "DIG"},   {"RTTYR", "DIG"},
    {"PKTUSB", "DIG"}, {"PKTLSB", "DIG"}, {"PKTFM", "DIG"}, {"FM-D", "DIG"},  {"PKTFMN", "DIG"}, {"PKTAM", "DIG"},
    {"AM-D", "DIG"},   {"PSK", "DIG"},    {"PSKR", "DIG"},  {"USBD1", "DIG"}, {"USBD2", "DIG"},  {"USBD3", "DIG"},
    {"LSBD1", "DIG"},  {"LSBD2", "DIG"},  {"LSBD3", "DIG"}, {"WFMS", "FM"},
};

}  // namespace

const char* band_of_frequency(uint64_t hertz) {
  for (const BandEdges& edges : kBands)
    if (hertz >= edges.low_hertz && hertz <= edges.high_hertz) return edges.band;
  return nullptr;
}

const char* mode_of_rig_mode(const char* hamlib_mode) {
  if (hamlib_mode == nullptr) return nullptr;
  for (const ModeName& name : kModes)
    if (std::strcmp(name.hamlib, hamlib_mode) == 0) return name.mode;
  return nullptr;
}
