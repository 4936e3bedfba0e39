#include "commands/rig_work.h"

#include "commands/band_mode_command.h"
#include "commands/rig_words.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/rig_bands.h"
#include "screen/link_row.h"
#include "screen/state.h"

namespace {

// The band (mode) that the screen shows; "" when it is none of the table's.
const char* screen_band(const State& s) {
  return s.settings.band_index < kBandCount ? kBandNames[s.settings.band_index] : "";
}
const char* screen_mode(const State& s) {
  return s.settings.mode_index < kModeCount ? kModeNames[s.settings.mode_index] : "";
}

std::string or_empty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void RigWork::follow(Following& following, const std::string& rig_value, const char* screen_value) {
  if (following.acted == rig_value) {
    following.waiting.clear();  // back where it was: a change that waited is void
    return;
  }
  if (rig_value.empty() || rig_value == screen_value) {
    following.acted = rig_value;  // nothing to change
    following.waiting.clear();
    return;
  }
  following.waiting = rig_value;
}

void RigWork::pass(State& s) {
  const RigReading reading = link_.reading();
  const bool stale = rig_reading_stale(reading);
  if (version_ == reading.version && stale_ == stale) return;
  version_ = reading.version;
  stale_ = stale;

  const RigWords words = rig_words(reading);
  if (words.text != s.link_row.rig || words.alarm != s.link_row.rig_alarm) {
    s.link_row.rig = words.text;
    s.link_row.rig_alarm = words.alarm;
    draw_link_row(s.console, s.link_row);
  }
  // By hand until it answers again; a change that waits keeps waiting.
  if (reading.state != RigLinkState::kReached || stale) return;
  // Outside every band the radio is on none of the logs: its mode changes
  // nothing either, not even one that waited. A rig that tells no mode
  // leaves the mode to the operator.
  const std::string band = or_empty(band_of_frequency(reading.frequency_hertz));
  follow(band_, band, screen_band(s));
  if (band.empty())
    mode_.waiting.clear();
  else if (!reading.mode.empty())
    follow(mode_, or_empty(mode_of_rig_mode(reading.mode.c_str())), screen_mode(s));
}

CommandEnd RigWork::take_turn(State& s) {
  // The value is taken as acted on before the command runs: a change that
  // cannot be made (its log not saved) is not tried again and again, and a
  // pass during the command's own key waits sees it done.
  Following& following = !band_.waiting.empty() ? band_ : mode_;
  const std::string value = following.waiting;
  following.waiting.clear();
  if (value.empty()) return CommandEnd::kContinue;
  following.acted = value;
  // The satellite band is chosen by hand, and the dial cannot tell it: the
  // band stays, the dial's band counted as acted on, so that leaving the
  // satellite band by hand is not undone until the radio moves.
  if (&following == &band_)
    return value == screen_band(s) || is_satellite_band(screen_band(s)) ? CommandEnd::kContinue
                                                                        : band_command_with(s, value.c_str());
  return value == screen_mode(s) ? CommandEnd::kContinue : mode_command_with(s, value.c_str());
}
