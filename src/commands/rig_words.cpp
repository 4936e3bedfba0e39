#include "commands/rig_words.h"

#include <cinttypes>
#include <cstdio>

#include "domain/settings/rig_bands.h"

namespace {

// Kilohertz with one decimal, cut (not rounded) to 100 Hz: "14025.0".
std::string kilohertz(uint64_t hertz) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIu64 ".%" PRIu64, hertz / 1000, hertz % 1000 / 100);
  return text;
}

std::string dial_words(const RigReading& reading) {
  const bool has_band = band_of_frequency(reading.frequency_hertz) != nullptr;
  const char* mode = mode_of_rig_mode(reading.mode.c_str());
  const bool mode_told = !reading.mode.empty();
  std::string text = "Rig: " + kilohertz(reading.frequency_hertz) + " kHz";
  if (mode_told) text += " " + std::string(mode != nullptr ? mode : reading.mode);
  const bool has_mode = !mode_told || mode != nullptr;
  if (!has_band && !has_mode) return text + ", no band or mode";
  if (!has_band) return text + ", no band";
  if (!has_mode) return text + ", no mode";
  return text;
}

}  // namespace

RigWords rig_words(const RigReading& reading) {
  switch (reading.state) {
    case RigLinkState::kConnecting:
      return {"Rig: connecting", false};
    case RigLinkState::kNotReached:
      return {"Rig: not reached (" + std::string(rig_problem_text(reading.problem)) + ")", true};
    case RigLinkState::kReached:
      break;
  }
  return {dial_words(reading), false};
}
