// The station's data (call, class, section) that the positions of a club
// share, as the layers below the commands see it: set at any position, they
// are the club's. The commands layer implements it; start-up hands it to the
// State when a hub is named. Alone, the settings file keeps them.
#pragma once

#include <cstdint>

struct State;

class SharedStation {
 public:
  virtual ~SharedStation() = default;
  // The operator just gave station field `field` (Station, Class or Section)
  // a new text, which the form holds: the club's station from now on.
  virtual void station_set(State& s, int16_t field) = 0;
};

// A station kept alone: the settings file holds what the form shows.
class StationAlone : public SharedStation {
 public:
  void station_set(State&, int16_t) override {}
};
