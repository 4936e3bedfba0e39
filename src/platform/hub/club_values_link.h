// The club's values on the hub beside the club log: the station's data, one
// value that any position may set (the last one set is the club's), and the
// places of the positions, one key each that only its position writes. The
// values themselves are the domain's (domain/club/club_values.h); the link
// carries their bytes. NatsHubLink is the real one.
//
// As with the club log, nothing here waits for the network: the setters
// queue, the link's worker puts and reads, and what changed waits until the
// program takes it after the wake signal.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The values as the hub holds them now, when they changed since the last take.
struct ClubValuesNews {
  bool station_changed = false;                        // `station` is new
  std::optional<std::vector<uint8_t>> station;         // the club's station; none: the hub holds none
  bool places_changed = false;                         // `places` is new
  std::map<std::string, std::vector<uint8_t>> places;  // by key, the places heard of lately, this position's too
  bool empty() const { return !station_changed && !places_changed; }
};

class ClubValuesLink {
 public:
  virtual ~ClubValuesLink() = default;
  // Makes `value` the club's station, put as soon as the hub is reached
  // (again after a failed put); the value the hub holds after it is the one
  // told, whoever put it last. Also what this position knows of the station.
  virtual void set_station(const std::vector<uint8_t>& value) = 0;
  // What this position knows as the club's station, put when the hub holds
  // none (a new hub, a store wiped); a station the hub holds stays.
  virtual void keep_station(const std::vector<uint8_t>& value) = 0;
  // This position's place: put now, again now and then while the link runs
  // (a place not put again for a while is taken for a position gone), and
  // removed as the link ends.
  virtual void set_place(const std::vector<uint8_t>& value) = 0;
  // Moves out what changed. Take the wake signal first, then the values.
  virtual ClubValuesNews take_values() = 0;
};
