// This program as one position of a club log: the link to the club's hub
// over NATS and the club work that keeps the club log in the folder. Made by
// the terminal's front end only when a hub is named.
#pragma once

#include <memory>
#include <string>

#include "commands/club_work.h"
#include "entry/club_options.h"

class Files;
class NatsHubLink;
class Platform;

class ClubPosition {
 public:
  // The club's files are in the platform's folder, or in `club_files` (the
  // folder that the GOTA station's own folder is in) when it is not null.
  ClubPosition(const ClubOptions& options, Platform& platform, Files* club_files = nullptr);
  ~ClubPosition();
  ClubPosition(const ClubPosition&) = delete;
  ClubPosition& operator=(const ClubPosition&) = delete;

  // Before the screen is taken: the club log from the folder, the link
  // started, and a short wait (at most `patience_ms`) to learn whether the
  // hub gives this position its name. Gives why the program must not start:
  // the state file damaged, or the name held by another position; ok when
  // it may start.
  Why open(int patience_ms);
  // The work beside the key path and the keeper of the log in use, handed
  // to the state; the log's own journal keeps it again at finish().
  void attach(State& s);
  // As the program ends: the last checkpoint; ok, or its trouble in words.
  Why finish(State& s);

 private:
  std::unique_ptr<NatsHubLink> link_;
  Files& files_;  // the folder of the club's files
  std::unique_ptr<ClubWork> work_;
  std::string position_;
};
