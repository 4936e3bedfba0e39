#include "entry/club_position.h"

#include <chrono>
#include <thread>

#include "domain/logs/program_files.h"
#include "platform/files.h"
#include "platform/hub/nats_hub_link.h"
#include "platform/platform.h"
#include "screen/state.h"

ClubPosition::ClubPosition(const ClubOptions& options, Platform& platform, Files* club_files)
    : link_(new NatsHubLink(hub_config_of(options), platform.wake())),
      files_(club_files != nullptr ? *club_files : platform.files()),
      work_(new ClubWork(options.position, random_instance(), platform, *link_, files_, link_.get())),
      position_(options.position) {}

ClubPosition::~ClubPosition() {
  work_.reset();
  link_.reset();
}

Why ClubPosition::open(int patience_ms) {
  Files& files = files_;
  // A folder that joins for the first time: a start refused for its name
  // takes back the club files it made, so that the next start under
  // another name joins as this one would have (the folder's logs hold
  // every contact the start took in).
  const bool first_join = !files.exists(kClubStateFileName) && !files.exists(kClubJournalFileName);
  if (Why opened = work_->open(); !opened.ok()) return opened;
  work_->start_link();
  // The hub answers at once when it is there; an absent hub is no reason to
  // wait longer: the program starts alone and joins when the hub comes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
  while (std::chrono::steady_clock::now() < until) {
    const HubLinkStatus status = link_->status();
    if (status.name_in_use) {
      if (first_join) {
        files.remove(kClubJournalFileName);
        files.remove(kClubStateFileName);
      }
      return Why::because("another position on the hub is named " + position_ +
                          ": start this one with --position OTHER-NAME");
    }
    if (status.ready || status.reach == HubReach::kRefused || !status.reason.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

void ClubPosition::attach(State& s) {
  s.background.push_back(work_.get());
  s.keeper = work_.get();
  s.shared_station = work_.get();
  s.dupes_elsewhere = work_.get();
}

Why ClubPosition::finish(State& s) {
  const Why finished = work_->finish(s);
  s.keeper = &s.own_journal;
  s.shared_station = &s.station_alone;
  s.dupes_elsewhere = &s.sister_calls;
  s.background.clear();
  return finished;
}
