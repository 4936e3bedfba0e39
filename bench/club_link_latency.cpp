// The club log's path from one position to another without the screen: each
// position a ClubLog, a hub link and a club journal on disk, with its own
// thread as the program has it, on a real nats-server started here on
// 127.0.0.1. Measured:
//   - a contact logged at one position (journaled and synced, committed,
//     published) until another position has it in its club log, ready to be
//     found as a dupe (delivered, journaled and synced): 10 positions on one
//     hub; median and 99th percentile. Goal: p99 under 5 ms.
//   - a position joining a club log of 30 000 contacts: from the link's start
//     until all are in its club log, journaled and synced. Goal: under 0.5 s.
// Run: build/bench/bench/club_link_latency [SAMPLES [every]]
// With "every" the contacts are on the bands from 6 m up too: the ten log on
// 06 CW, and the joiner's 30 000 are spread over every band's logs, not over
// the first six bands' CW, SSB and FM.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "club_stream_fill.h"
#include "domain/club/club_log.h"
#include "domain/club/club_tables.h"
#include "domain/settings/band_mode.h"
#include "platform/hub/nats_hub_link.h"
#include "platform/wake_signal.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPauseUs = 0;  // between two samples

HubConfig config_of(const std::string& url, const std::string& name) {
  HubConfig config;
  config.urls = {url};
  config.position = name;
  return config;
}

// One position: its club log, its journal and its link, worked on one thread.
class Position {
 public:
  // It logs on `log`, and counts the contacts there.
  Position(const std::string& url, const std::string& name, const TempFolder& folder, LogRef log, bool sync = true)
      : sync_(sync),
        log_(log),
        club_(name, 0x1000 + std::hash<std::string>()(name)),
        link_(config_of(url, name), wake_) {
    journal_ = open(folder.file(name + ".sync.buf").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  ~Position() {
    stop();
    close(journal_);
  }

  // Works on its own thread: takes the news whenever the wake signal rises.
  void run(uint64_t after = 0) {
    link_.start(after);
    thread_ = std::thread([this] {
      while (!stopping_) {
        pollfd ready{wake_.fd(), POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) take();
      }
    });
  }
  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Logs a contact as the program does: journal, sync, commit, publish.
  void log(const std::string& call) {
    std::lock_guard<std::mutex> hold(mutex_);
    Prepared prepared = club_.prepare_log(log_, record_of(call));
    append(prepared.local.journal);
    fdatasync(journal_);
    Committed committed = club_.commit(prepared.local);
    const uint64_t ticket =
        link_.publish(committed.publish.subject_tail, committed.publish.message_id, committed.publish.data);
    tickets_[ticket] = committed.publish.id;
  }

  bool ready() const { return link_.status().ready; }
  size_t contacts() const { return contacts_; }
  // When the last contact reached the club log.
  Clock::time_point last_seen() const { return Clock::time_point(Clock::duration(last_seen_.load())); }
  // When the news that brought it was taken from the link.
  Clock::time_point last_taken() const { return Clock::time_point(Clock::duration(last_taken_.load())); }

 private:
  void append(const std::vector<uint8_t>& bytes) {
    if (!bytes.empty() && write(journal_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::fprintf(stderr, "journal write failed\n");
  }
  void take() {
    wake_.take();
    HubNews news = link_.take_news();
    if (news.deliveries.empty() && news.acks.empty()) return;
    const Clock::rep taken = Clock::now().time_since_epoch().count();
    std::lock_guard<std::mutex> hold(mutex_);
    for (HubDelivery& d : news.deliveries) {
      Delivered delivered = club_.deliver({d.subject, d.change_id, std::move(d.data), d.sequence});
      append(delivered.journal);
    }
    for (const HubAck& ack : news.acks) append(club_.acknowledged(tickets_[ack.ticket], ack.sequence, !ack.ok()));
    if (sync_) fdatasync(journal_);
    const size_t now = club_.size(log_);
    if (now != contacts_) {
      last_taken_ = taken;
      last_seen_ = Clock::now().time_since_epoch().count();
      contacts_ = now;
    }
  }

  bool sync_;  // whether its journal is synced: off for positions that stand for other laptops
  LogRef log_;
  WakeSignal wake_;
  ClubLog club_;
  NatsHubLink link_;
  int journal_ = -1;
  std::mutex mutex_;
  std::map<uint64_t, ChangeId> tickets_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> contacts_{0};
  std::atomic<Clock::rep> last_seen_{0};
  std::atomic<Clock::rep> last_taken_{0};
};

bool wait_for(const std::function<bool()>& done, std::chrono::seconds patience = std::chrono::seconds(30)) {
  const Clock::time_point until = Clock::now() + patience;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))]; };
  std::printf("%-64s n=%zu  median %.3f ms  p99 %.3f ms  max %.3f ms\n", what, ms.size(), at(0.5), at(0.99), ms.back());
}

// With `all_sync` false only the sender and the receiver sync their
// journals: each position has a disk of its own, as at a field day, and the
// eight others do not queue their syncs before the receiver's on this one.
bool ten_positions(size_t samples, bool all_sync, LogRef log) {
  NatsHub hub;
  TempFolder folder;
  std::vector<std::unique_ptr<Position>> positions;
  for (int i = 0; i < 10; ++i)
    positions.push_back(
        std::make_unique<Position>(hub.url(), "TENT-" + std::to_string(i), folder, log, all_sync || i < 2));
  for (auto& p : positions) p->run();
  if (!wait_for([&] { return std::all_of(positions.begin(), positions.end(), [](auto& p) { return p->ready(); }); }))
    return false;
  Position& sender = *positions[0];
  Position& receiver = *positions[1];
  for (size_t i = 0; i < 50; ++i) sender.log("W" + std::to_string(i) + "WARM");  // the stream's files made
  if (!wait_for([&] { return receiver.contacts() >= 50; })) return false;
  std::vector<double> ms, taken;
  for (size_t i = 0; i < samples; ++i) {
    const size_t before = receiver.contacts();
    const Clock::time_point start = Clock::now();
    sender.log("K" + std::to_string(i) + "AA");
    if (!wait_for([&] { return receiver.contacts() > before; })) return false;
    ms.push_back(std::chrono::duration<double, std::milli>(receiver.last_seen() - start).count());
    taken.push_back(std::chrono::duration<double, std::milli>(receiver.last_taken() - start).count());
    std::this_thread::sleep_for(std::chrono::microseconds(kPauseUs));
  }
  report(all_sync ? "logged at one position -> in another's club log (10 on a hub)"
                  : "the same, only the two of them syncing (a disk each)",
         ms);
  report("  of it: until the receiver takes it from its link", taken);
  return true;
}

// All logs of the joiner together.
size_t all_contacts(const ClubLog& club) {
  size_t n = 0;
  for (int i = 0; i < kClubLogCount; ++i) n += club.size(LogRef::of_number(i));
  return n;
}

bool join(size_t count, bool every_band) {
  NatsHub hub;
  TempFolder folder;
  {  // the stream made as the link makes it
    WakeSignal wake;
    NatsHubLink maker(config_of(hub.url(), "MAKER"), wake);
    maker.start(0);
    if (!wait_for([&] { return maker.status().ready; })) return false;
  }
  if (!fill_stream(hub.url(), count, [every_band](size_t i) {
        return every_band ? LogRef::of_number(static_cast<int>(i % kClubStationLogCount))
                          : LogRef{static_cast<int>(i % 6), static_cast<int>(i / 6 % 3)};
      }))
    return false;
  WakeSignal wake;
  ClubLog club("JOINER", 0x77);
  const Clock::time_point start = Clock::now();
  NatsHubLink link(config_of(hub.url(), "JOINER"), wake);
  link.start(0);
  int journal = open(folder.file("joiner.sync.buf").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  size_t batches = 0;
  while (all_contacts(club) < count) {
    pollfd ready{wake.fd(), POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) break;
    wake.take();
    HubNews news = link.take_news();
    std::vector<uint8_t> out;
    for (HubDelivery& d : news.deliveries) {
      Delivered delivered = club.deliver({d.subject, d.change_id, std::move(d.data), d.sequence});
      out.insert(out.end(), delivered.journal.begin(), delivered.journal.end());
    }
    if (!out.empty() && write(journal, out.data(), out.size()) == static_cast<ssize_t>(out.size())) {
      fdatasync(journal);
      ++batches;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(journal);
  std::printf("a position joins a club log of %zu contacts%s: all in its club log, journaled: %.3f s (%zu syncs)%s\n",
              count, every_band ? " on every band" : "", seconds, batches,
              all_contacts(club) < count ? "  INCOMPLETE" : "");
  return all_contacts(club) == count;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t samples = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 2000;
  const bool every_band = argc > 2 && std::string(argv[2]) == "every";
  const LogRef log = every_band ? LogRef{club_band_index("06"), club_mode_index("CW")} : LogRef{3, 0};
  std::printf("the ten log on %s %s\n", kBandNames[log.band], kModeNames[log.mode]);
  const bool ok = ten_positions(samples, true, log) && ten_positions(samples, false, log) && join(30000, every_band);
  if (!ok) std::fprintf(stderr, "club_link_latency: a wait ran out\n");
  return ok ? 0 : 1;
}
