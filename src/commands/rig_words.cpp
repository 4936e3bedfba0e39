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

// "14025.0 kHz CW": the mode as the logs name it, else as the rig does.
std::string dial(const RigReading& reading) {
  const char* mode = mode_of_rig_mode(reading.mode.c_str());
  std::string text = kilohertz(reading.frequency_hertz) + " kHz";
  if (!reading.mode.empty()) text += " " + std::string(mode != nullptr ? mode : reading.mode);
  return text;
}

std::string dial_words(const RigReading& reading) {
  const bool has_band = band_of_frequency(reading.frequency_hertz) != nullptr;
  const std::string text = "Rig: " + dial(reading);
  const bool has_mode = reading.mode.empty() || mode_of_rig_mode(reading.mode.c_str()) != nullptr;
  if (!has_band && !has_mode) return text + ", no band or mode";
  if (!has_band) return text + ", no band";
  if (!has_mode) return text + ", no mode";
  return text;
}

}  // namespace

bool rig_reading_stale(const RigReading& reading) {
  return reading.state == RigLinkState::kReached && reading.age >= kRigReadingStaleAfter;
}

RigWords rig_words(const RigReading& reading) {
  switch (reading.state) {
    case RigLinkState::kConnecting:
      return {"Rig: connecting", false};
    case RigLinkState::kNotReached:
      return {"Rig: not reached (" + std::string(rig_problem_text(reading.problem)) + ")", true};
    case RigLinkState::kReached:
      break;
  }
  if (rig_reading_stale(reading)) return {"Rig: stale, was " + dial(reading), true};
  return {dial_words(reading), false};
}
