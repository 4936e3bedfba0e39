#include "board/board_program.h"

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/edition.h"
#include "board/board_options.h"
#include "board/board_server.h"
#include "board/board_tally.h"
#include "board/club_following.h"
#include "board/folder_reading.h"
#include "platform/folder_watch.h"
#include "platform/hub/nats_club_watcher.h"
#include "platform/wake_signal.h"

namespace {

constexpr int kBeatMs = 15000;           // a comment to every event stream this often
constexpr int64_t kRefreshSeconds = 60;  // the rates move with the clock: a new state this often at least

// What the signal handler needs: the wake signal of the run and the stop.
WakeSignal* signal_wake = nullptr;
volatile sig_atomic_t stop_requested = 0;

void on_stop_signal(int) {
  stop_requested = 1;
  if (signal_wake != nullptr) signal_wake->raise();
}

int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

const char* environment(const char* name) { return std::getenv(name); }

void usage(FILE* to) {
  std::fputs(
      "usage: vorak-board --hub URL[,URL...] --hub-secret FILE [--hub-ca FILE] [options]\n"
      "       vorak-board --folder DIR [options]\n"
      "options: --listen ADDRESS:PORT (default 127.0.0.1:8073)  --club-file FILE  --qrp\n"
      "see vorak-board(1)\n",
      to);
}

void fill_links(const WatcherStatus& status, BoardFacts& facts) {
  facts.hub.used = true;
  facts.hub.reached = status.reached;
  facts.hub.unheard_since = status.reached ? 0 : status.unheard_since;
  facts.hub.server = status.server;
  facts.hub.trouble = status.reason;
  for (BoardPosition& p : facts.positions) {
    if (!status.reached || !status.asked)
      p.link = PositionLink::kWaiting;
    else
      p.link = status.answering.count(p.name) != 0 ? PositionLink::kReached : PositionLink::kGone;
  }
}

}  // namespace

int board_main(int argc, char** argv) {
  BoardOptions options;
  const Why fault = parse_board_options(argc, argv, options, environment);
  if (!fault.ok()) {
    std::fprintf(stderr, "vorak-board: %s\n", fault.reason.c_str());
    usage(stderr);
    return 2;
  }
  if (options.help) {
    usage(stdout);
    return 0;
  }
  if (options.version) {
    std::printf("vorak-board %s\n", VORAK_VERSION);
    return 0;
  }

  WakeSignal wake;
  if (!wake.ok()) {
    std::fprintf(stderr, "vorak-board: cannot make its wake signal\n");
    return 1;
  }
  std::unique_ptr<FolderWatch> folder_watch;
  std::unique_ptr<NatsClubWatcher> watcher;
  ClubFollowing following;
  if (!options.folder.empty()) {
    folder_watch = std::make_unique<FolderWatch>(options.folder);
    if (!folder_watch->why().ok()) {
      std::fprintf(stderr, "vorak-board: cannot follow the folder %s\n", folder_watch->why().reason.c_str());
      return 1;
    }
  }
  BoardServer server;
  if (const Why listening = server.start(options.address, options.port); !listening.ok()) {
    std::fprintf(stderr, "vorak-board: %s\n", listening.reason.c_str());
    return 1;
  }
  signal_wake = &wake;
  struct sigaction action = {};
  action.sa_handler = on_stop_signal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  const bool v6 = options.address.find(':') != std::string::npos;
  std::printf("vorak-board: the page is at http://%s%s%s:%d/\n", v6 ? "[" : "", options.address.c_str(), v6 ? "]" : "",
              server.port());
  std::fflush(stdout);

  if (options.club.club()) {
    watcher = std::make_unique<NatsClubWatcher>(hub_config_of(options.club), wake);
    watcher->start();
  }

  BoardFacts facts;
  facts.power = (options.qrp ? kQrpEdition : kStandardEdition).power_multiplier;
  uint64_t version = 0;
  bool contacts_changed = true;  // the first state is read whatever
  int64_t published_at = 0;
  while (!stop_requested) {
    bool links_changed = false;
    if (watcher) {
      HubNews news = watcher->take_news();
      // A refused message changes what the page says of the stream, too.
      if (following.apply(news.deliveries) || !news.deliveries.empty()) contacts_changed = true;
      watcher->watch(following.position_names());
      links_changed = news.link_changed;
    }
    if (folder_watch && folder_watch->take()) contacts_changed = true;
    const int64_t now = now_seconds();
    if (contacts_changed || links_changed || now - published_at >= kRefreshSeconds) {
      if (contacts_changed) {
        facts.problem.clear();
        facts.bonus_points = read_bonus_points(options.folder, options.club_file, facts.problem);
        if (watcher)
          following.fill(facts);
        else
          read_folder_contacts(options.folder, facts);
      }
      if (watcher) {
        fill_links(watcher->status(), facts);
        facts.hub.refused = following.counts().refused;
        facts.hub.last_refusal = following.counts().last_refusal;
      }
      facts.now = now;
      server.publish(board_json(facts, ++version));
      published_at = now;
      contacts_changed = false;
    }
    pollfd waits[2] = {{wake.fd(), POLLIN, 0}, {folder_watch ? folder_watch->fd() : -1, POLLIN, 0}};
    const int ready = poll(waits, 2, kBeatMs);
    if (ready == 0) server.beat();
    wake.take();
  }
  signal_wake = nullptr;
  return 0;
}
