// The club's values at this position: the club's station, which the form
// takes between contacts, and where every position is, which the link row
// warns of when another position of this station is where this one is.
#include <string>

#include "base/text.h"
#include "commands/club_work.h"
#include "commands/club_work_core.h"
#include "commands/log_saves.h"
#include "domain/rules/contact_credit.h"
#include "domain/settings/station_texts.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

bool is_gota(const State& s) { return !s.gota_call.empty(); }

ClubStation form_station(const State& s) {
  const FormField* f = s.form.fields;
  return {f[kStationField].text, f[kClassField].text, f[kSectionField].text};
}

PositionPlace form_place(const State& s) {
  const FormField* f = s.form.fields;
  return {f[kBandField].text, f[kModeField].text, f[kOperatorField].text, is_gota(s)};
}

// The station fields whose texts `station` changes: the GOTA station keeps
// its own call and takes the club's class and section.
struct StationText {
  int16_t field;
  const std::string ClubStation::*text;
};
constexpr StationText kStationTexts[] = {{kStationField, &ClubStation::call},
                                         {kClassField, &ClubStation::station_class},
                                         {kSectionField, &ClubStation::section}};

bool form_shows(const State& s, const ClubStation& station) {
  for (const StationText& t : kStationTexts) {
    if (t.field == kStationField && is_gota(s)) continue;
    if (station.*t.text != s.form.fields[t.field].text) return false;
  }
  return true;
}

// Whether two places are one signal by the rules: the same band, and the
// same mode as the rules count modes (SSB and FM are both phone).
bool same_band_and_mode(const PositionPlace& a, const PositionPlace& b) {
  if (a.band != b.band) return false;
  const ModeGroup group = mode_group(a.mode);
  return group == ModeGroup::kOther ? a.mode == b.mode : group == mode_group(b.mode);
}

}  // namespace

void ClubWorkCore::take_values(State& s) {
  if (values == nullptr) return;
  if (!values_begun) {
    values_begun = true;
    // The folder's station is what this position knows of the club's until
    // the hub tells another: put when the hub holds none (a new hub, a store
    // wiped), never the call of no one. A GOTA station knows only its own call.
    const ClubStation own = form_station(s);
    const std::vector<uint8_t> value = encode_club_station(own);
    if (!is_gota(s) && own.call != kDefaultStationCall && !value.empty()) {
      club_station = own;
      values->keep_station(value);
    }
  }
  const ClubValuesNews news = values->take_values();
  if (news.station_changed) {
    const std::optional<ClubStation> station =
        news.station ? decode_club_station(*news.station) : std::optional<ClubStation>();
    bad_station = news.station && !station;
    if (station) {
      club_station = *station;
      values->keep_station(*news.station);
      name_main_station(gathered_settings(s.settings, s.settings_sources()));
      if (form_shows(s, *station))
        station_waiting.reset();
      else
        station_waiting = station;
    }
  }
  if (news.places_changed) {
    places.clear();
    bad_places = 0;
    for (const auto& entry : news.places) {
      const std::optional<std::string> name = position_of_place_key(entry.first);
      const std::optional<PositionPlace> place = decode_position_place(entry.second);
      if (!name || !place) {
        ++bad_places;
        continue;
      }
      if (*name != club.position()) places[*name] = *place;
    }
  }

  const PositionPlace here = form_place(s);
  const std::vector<uint8_t> place = encode_position_place(here);
  if (place != place_told) {
    place_told = place;
    values->set_place(place);
  }
  clash.reset();
  for (const auto& other : places) {
    if (other.second.gota != here.gota || !same_band_and_mode(other.second, here)) continue;
    if (clash)
      ++clash->more;
    else
      clash = PlaceClash{other.first, 0, other.second.band, other.second.mode};
  }
}

CommandEnd ClubWorkCore::take_station(State& s) {
  if (!station_waiting) return CommandEnd::kContinue;
  const ClubStation station = *station_waiting;
  station_waiting.reset();
  if (form_shows(s, station)) return CommandEnd::kContinue;
  for (const StationText& t : kStationTexts) {
    if (t.field == kStationField && is_gota(s)) continue;
    FormField& f = s.form.fields[t.field];
    copy_text(f.text, (station.*t.text).c_str());
    s.console.window(f.value_column, f.value_row, f.value_last_column, f.value_last_row);
    s.console.clrscr();
    write_text(s.console, f.text, kBright, f.value_column, f.value_row);
  }
  // Written at once: a submission made in this folder without the hub
  // writes the club's station.
  save_settings(s);
  return CommandEnd::kRestart;
}

void ClubWorkCore::station_set(State& s, int16_t field) {
  if (values == nullptr) return;
  ClubStation station = form_station(s);
  if (is_gota(s)) {
    // Its call is its own; its class and section are the club's, with the
    // club's call as this position knows it.
    if (field == kStationField || !club_station) return;
    station.call = club_station->call;
  }
  const std::vector<uint8_t> value = encode_club_station(station);
  if (value.empty()) return;
  club_station = station;
  station_waiting.reset();
  values->set_station(value);
  save_settings(s);
  name_main_station(gathered_settings(s.settings, s.settings_sources()));
}

bool ClubWork::wants_turn() const { return core_->station_waiting.has_value(); }

CommandEnd ClubWork::take_turn(State& s) { return core_->take_station(s); }

void ClubWork::station_set(State& s, int16_t field) { core_->station_set(s, field); }
