// The club log at this position: the work beside the key path that takes in
// what the hub's link brings, and the view of the club log that the log in
// use becomes while a hub is named. It owns the club log and its files in
// the folder ("vorak.sync", its journal "vorak.sync.buf", and the ".log"
// files written from the club log), and talks to the hub through a HubLink.
//
// How the files are kept, so that a crash loses nothing and repeats nothing:
// a change made here is journaled and synced before it is shown or sent;
// what the hub brings is journaled, synced once a batch, then shown; the
// ".log" files and the state file are written whole at checkpoints (start,
// quit, band or mode change, a journal grown large), each ahead of the
// journal's mark of the new state and the new journal.
//
// Beside the club log it keeps the club's values, where the link carries
// them (ClubValuesLink): the station's call, class and section are the
// club's, set at any position and taken at every one between contacts (and
// written into its settings file, for a submission made without the hub);
// and every position tells where it is, so that the link row warns of
// another position of the same station on the same band and mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/reports/sister_calls.h"
#include "screen/background.h"
#include "screen/log_keeper.h"
#include "screen/shared_station.h"

class ClubValuesLink;
class Files;
class HubLink;
class Platform;
struct ClubWorkCore;

// What the club work counts, for the tests and the benchmarks.
struct ClubWorkCounts {
  size_t contacts = 0;         // of every band and mode
  size_t waiting = 0;          // changes of this position the hub has not answered
  uint64_t last_sequence = 0;  // the stream applied through
  uint64_t refused = 0;        // bad messages of the stream
  size_t imported = 0;         // contacts of the folder's own logs taken in at the first join
  bool other_club = false;     // the hub's stream belongs to another club log
  uint64_t heals = 0;          // times this position healed the hub's stream
  bool healing = false;        // sending again what the hub lost
  uint64_t bad_values = 0;     // values of the club's buckets, as they stand, that are no values
};

class ClubWork : public BackgroundWork, public LogKeeper, public DupesElsewhere, public SharedStation {
 public:
  // `instance` is this start's random number, never 0 (random_instance()).
  // The club's files are in the platform's folder, or in `club_files`: the
  // folder that the GOTA station's own folder is in, when this position is
  // the club's GOTA station (the state's gota_call says so at load()).
  // `values` carries the club's values; null: the link carries none.
  ClubWork(std::string position, uint64_t instance, Platform& platform, HubLink& link,
           ClubValuesLink* values = nullptr);
  ClubWork(std::string position, uint64_t instance, Platform& platform, HubLink& link, Files& club_files,
           ClubValuesLink* values = nullptr);
  ~ClubWork() override;
  ClubWork(const ClubWork&) = delete;
  ClubWork& operator=(const ClubWork&) = delete;

  // Takes the club log from the folder: the state file, its journal over
  // it, and at the folder's first join its own logs; then a checkpoint.
  // Gives why the program must not start (the state file damaged: kept
  // aside, so that nothing of it is lost unasked); ok when it may.
  Why open();
  // Starts the link after the stream's last change applied and sends what
  // waits, in order.
  void start_link();
  // The last checkpoint, as the program ends; the contacts the list let go
  // of while they were in use are given back. Gives the checkpoint's
  // trouble in words (the club journal still holds every change), ok when none.
  Why finish(State& s);

  ClubWorkCounts counts() const;
  // The link row's words as the last pass left them.
  std::string words() const;

  // BackgroundWork
  void pass(State& s) override;
  // A station of the club's that the form does not show yet.
  bool wants_turn() const override;
  // Puts it into the form and the settings file; ends as Alt-1 ends.
  CommandEnd take_turn(State& s) override;

  // SharedStation
  void station_set(State& s, int16_t field) override;

  // LogKeeper: the log in use is loaded from the club log, and a contact
  // logged, edited or deleted goes prepare, club journal, commit, list,
  // publish, in place of the log's own journal. A checkpoint writes the
  // club's ".log" files and its state.
  void load(State& s) override;
  Why change_refusal(State& s) override;
  Why new_contact_refusal(State& s) override;
  bool logged(State& s, const LoggedContact& c) override;
  bool edited(State& s, int index, const LoggedContact& changed) override;
  bool deleted(State& s, LoggedContact& c) override;
  Why checkpoint(State& s) override;
  std::vector<bool> later_dupes(const LoggedContact& newest, int count) const override;
  std::string logged_by(int index) const override;
  std::string station_words(const std::string&) const override { return {}; }

  // DupesElsewhere: the oldest contact of `call` in the club's sister log
  // of the log in use (FM for SSB, SSB for FM, on the same band), every
  // position's contacts included.
  std::optional<WorkedElsewhere> find(const std::string& call) const override;

 private:
  // Why the club log takes no change now (its folder cannot be written), or
  // why the change just asked for was refused (told once); ok when none.
  Why club_refusal();

  std::unique_ptr<ClubWorkCore> core_;
};

// A random instance number for this start, never 0.
uint64_t random_instance();
