// How fast positions heal a hub that lost its store: 10 positions, each
// running the club work as the program runs it, hold a club log of 30 000
// contacts; the hub is stopped, its store removed and started again. From
// the hub's start until the hub's stream holds the whole club log and every
// position has taken it afresh with its ".log" files the same bytes as every
// other's (goal 5 s).
// Run: build/bench/bench/club_heal [CONTACTS [POSITIONS]]
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/edition.h"
#include "base/text.h"
#include "club_stream_fill.h"
#include "commands/club_work.h"
#include "commands/log_changes.h"
#include "domain/logs/log_file.h"
#include "domain/logs/program_files.h"
#include "platform/files.h"
#include "platform/hub/nats_hub_link.h"
#include "platform/scripted_platform.h"
#include "platform/wake_signal.h"
#include "screen/state.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

namespace {

using Steady = std::chrono::steady_clock;

double seconds_since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

// One position: its folder, the program's state and its club work on a real link.
struct Position {
  Position(const std::string& url, const std::string& name)
      : platform(folder.path()),
        state(platform, kStandardEdition),
        link(config_of(url, name), wake),
        work(name, random_instance(), platform, link) {
    copy_text(state.form.fields[kBandField].text, "20");
    copy_text(state.form.fields[kModeField].text, "CW");
    state.keeper = &work;
  }
  ~Position() {
    work.finish(state);
    state.keeper = &state.own_journal;
  }
  static HubConfig config_of(const std::string& url, const std::string& name) {
    HubConfig config;
    config.urls = {url};
    config.position = name;
    config.reconnect_wait = std::chrono::milliseconds(250);
    return config;
  }
  // The ".log" files of every band and mode as a checkpoint writes them.
  std::vector<std::vector<uint8_t>> log_files() {
    work.checkpoint(state);
    std::vector<std::vector<uint8_t>> files;
    for (int n = 0; n < kClubStationLogCount; ++n) {
      std::vector<uint8_t> bytes;
      platform.files().read(club_log_file_name(LogRef::of_number(n)), bytes);
      files.push_back(std::move(bytes));
    }
    return files;
  }
  static std::string club_log_file_name(LogRef log) {
    return log_file_name(kBandNames[log.band], kModeNames[log.mode], LogFileKind::kLog);
  }

  TempFolder folder;
  ScriptedPlatform platform;
  State state;
  WakeSignal wake;
  NatsHubLink link;
  ClubWork work;
};

// Passes of every position's club work whenever its link has news, until
// `done` or 60 s; false then.
template <typename Done>
bool run_until(std::vector<std::unique_ptr<Position>>& positions, Done done) {
  const Steady::time_point until = Steady::now() + std::chrono::seconds(60);
  std::vector<pollfd> fds;
  for (auto& p : positions) fds.push_back({p->wake.fd(), POLLIN, 0});
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now()).count();
    if (left <= 0) return false;
    // A pass also at least every 100 ms: the link's facts change without news.
    poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left, 100)));
    for (size_t i = 0; i < positions.size(); ++i) {
      if (fds[i].revents & POLLIN) positions[i]->wake.take();
      positions[i]->work.pass(positions[i]->state);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t contacts = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 30000;
  const size_t count = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 10;
  NatsHub hub;
  std::vector<std::unique_ptr<Position>> positions;
  for (size_t i = 0; i < count; ++i) {
    positions.push_back(std::make_unique<Position>(hub.url(), "POS-" + std::to_string(i)));
    Position& p = *positions.back();
    if (!p.work.open().ok()) return 1;
    load_current_log(p.state);
    p.work.start_link();
  }
  auto all_ready = [&] {
    for (auto& p : positions)
      if (!p->link.status().ready) return false;
    return true;
  };
  if (!run_until(positions, all_ready)) {
    std::fprintf(stderr, "club_heal: the positions did not reach the hub\n");
    return 1;
  }
  if (!fill_stream(hub.url(), contacts,
                   [](size_t i) { return LogRef::of_number(static_cast<int>(i % kClubStationLogCount)); })) {
    std::fprintf(stderr, "club_heal: the stream was not filled\n");
    return 1;
  }
  auto all_hold = [&] {
    for (auto& p : positions)
      if (p->work.counts().contacts < contacts || p->work.counts().healing) return false;
    return true;
  };
  if (!run_until(positions, all_hold)) {
    std::fprintf(stderr, "club_heal: the positions did not take the club log\n");
    return 1;
  }
  const std::vector<std::vector<uint8_t>> before = positions[0]->log_files();

  hub.stop();
  hub.wipe_store();
  hub.restart();
  const Steady::time_point start = Steady::now();
  auto all_sent = [&] {
    for (auto& p : positions)
      if (p->work.counts().heals == 0) return false;
    return true;
  };
  if (!run_until(positions, all_sent)) {
    std::fprintf(stderr, "club_heal: the positions did not send the club log again\n");
    return 1;
  }
  const double sent = seconds_since(start);
  auto healed = [&] {
    for (auto& p : positions) {
      const ClubWorkCounts counts = p->work.counts();
      const HubLinkStatus status = p->link.status();
      if (counts.heals == 0 || counts.healing || counts.contacts < contacts || counts.waiting > 0) return false;
      if (status.received_through < contacts) return false;
    }
    return true;
  };
  if (!run_until(positions, healed)) {
    std::fprintf(stderr, "club_heal: not healed: %zu contacts at the first position, %zu heals\n",
                 positions[0]->work.counts().contacts, static_cast<size_t>(positions[0]->work.counts().heals));
    return 1;
  }
  const double took = seconds_since(start);
  size_t alike = 0;
  const std::vector<std::vector<uint8_t>> first = positions[0]->log_files();
  for (auto& p : positions) alike += p->log_files() == first ? 1 : 0;
  const uint64_t stream_holds = positions[0]->link.status().received_through;
  std::printf(
      "a hub with an empty store healed by %zu positions holding %zu contacts: the stream holds %llu messages "
      "and every position took it afresh in %.3f s (goal 5 s; all sent again after %.3f s); %zu of %zu positions' "
      ".log files the same bytes, %s before the loss\n",
      count, contacts, static_cast<unsigned long long>(stream_holds), took, sent, alike, count,
      first == before ? "and the same as" : "but NOT the same as");
  return alike == count && took < 5.0 ? 0 : 1;
}
