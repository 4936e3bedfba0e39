// This program as one position of a club log: the link to the club's hub
// over NATS and the club work that keeps the club log in the folder. Made by
// the terminal's front end only when a hub is named.
#pragma once

#include <memory>
#include <string>

#include "commands/club_work.h"
#include "entry/club_options.h"

class NatsHubLink;
class Platform;

class ClubPosition {
 public:
  ClubPosition(const ClubOptions& options, Platform& platform);
  ~ClubPosition();
  ClubPosition(const ClubPosition&) = delete;
  ClubPosition& operator=(const ClubPosition&) = delete;

  // Before the screen is taken: the club log from the folder, the link
  // started, and a short wait (at most `patience_ms`) to learn whether the
  // hub gives this position its name. Gives why the program must not start:
  // the state file damaged, or the name held by another position.
  std::string open(int patience_ms);
  // The work beside the key path and the log's view, handed to the state.
  void attach(State& s);
  // As the program ends: the last checkpoint; gives its trouble in words.
  std::string finish(State& s);

 private:
  std::unique_ptr<NatsHubLink> link_;
  std::unique_ptr<ClubWork> work_;
  std::string position_;
  Platform& platform_;
};
