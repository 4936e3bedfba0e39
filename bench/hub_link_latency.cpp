// What the hub link costs and how fast it is, against a real nats-server
// started here on 127.0.0.1 (the same harness as the tests):
//   - a change published at one position, in another's news (woken through
//     its wake signal), with 10 positions on one hub: median, 99th percentile;
//   - publish to acknowledgement at the publishing position;
//   - a position joining a club log of 30 000 changes of ~100 bytes: the
//     time until all are in its news;
//   - 10 connected positions idle: CPU of this process and wakes.
// Run: build/bench/bench/hub_link_latency [SAMPLES]
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/hub/nats_hub_link.h"
#include "platform/wake_signal.h"
#include "support/nats_hub.h"

namespace {

using Clock = std::chrono::steady_clock;

// A position: its link and its own wake signal, as the program has them.
struct Position {
  WakeSignal wake;
  std::unique_ptr<NatsHubLink> link;
  std::vector<HubDelivery> deliveries;
  std::vector<HubAck> acks;
  int wakes = 0;

  Position(const std::string& url, const std::string& name) {
    HubConfig config;
    config.urls = {url};
    config.position = name;
    link = std::make_unique<NatsHubLink>(config, wake);
  }
  // Waits on the wake signal (never spinning) until `done` or 20 s passed.
  template <typename Done>
  bool wait(Done done) {
    Clock::time_point until = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{wake.fd(), POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left)) > 0) {
        wake.take();
        ++wakes;
        HubNews news = link->take_news();
        for (HubDelivery& delivery : news.deliveries) deliveries.push_back(std::move(delivery));
        for (HubAck& ack : news.acks) acks.push_back(std::move(ack));
      }
    }
    return true;
  }
};

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void report(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[static_cast<size_t>(q * static_cast<double>(samples.size() - 1))]; };
  std::printf("%-52s n=%zu  median %.3f ms  p99 %.3f ms  max %.3f ms\n", what, samples.size(), at(0.5) / 1000,
              at(0.99) / 1000, samples.back() / 1000);
}

std::vector<uint8_t> change_of(size_t i, size_t size) {
  std::string text = "change " + std::to_string(i) + " ";
  text.resize(size, 'x');
  return std::vector<uint8_t>(text.begin(), text.end());
}

double cpu_seconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool latency_and_idle(size_t samples) {
  NatsHub hub;
  std::vector<std::unique_ptr<Position>> positions;
  for (int i = 0; i < 10; ++i) positions.push_back(std::make_unique<Position>(hub.url(), "p" + std::to_string(i)));
  for (auto& position : positions) {
    position->link->start(0);
    if (!position->wait([&] { return position->link->status().ready; })) return false;
  }
  Position& sender = *positions[0];
  Position& receiver = *positions[1];

  // Warm up: the first changes make the stream's files.
  for (size_t i = 0; i < 100; ++i) sender.link->publish("p0.contact", "warm-" + std::to_string(i), change_of(i, 100));
  if (!receiver.wait([&] { return receiver.deliveries.size() >= 100; })) return false;
  if (!sender.wait([&] { return sender.acks.size() >= 100; })) return false;

  std::vector<double> delivered;
  for (size_t i = 0; i < samples; ++i) {
    size_t seen = receiver.deliveries.size();
    Clock::time_point start = Clock::now();
    sender.link->publish("p0.contact", "d-" + std::to_string(i), change_of(i, 100));
    if (!receiver.wait([&] { return receiver.deliveries.size() > seen; })) return false;
    delivered.push_back(microseconds(Clock::now() - start));
    if (!sender.wait([&] { return sender.acks.size() >= 100 + i + 1; })) return false;
  }
  std::vector<double> acknowledged;
  for (size_t i = 0; i < samples; ++i) {
    size_t acks = sender.acks.size();
    Clock::time_point start = Clock::now();
    sender.link->publish("p0.contact", "a-" + std::to_string(i), change_of(i, 100));
    if (!sender.wait([&] { return sender.acks.size() > acks; })) return false;
    acknowledged.push_back(microseconds(Clock::now() - start));
  }
  report("publish -> another position's news (10 on a hub)", delivered);
  report("publish -> acknowledged at the publisher", acknowledged);

  // Idle: every position connected, nothing logged.
  for (auto& position : positions) {
    position->wait([] { return true; });
    position->wake.take();
    position->wakes = 0;
  }
  const double idle_seconds = 10;
  double cpu_before = cpu_seconds();
  poll(nullptr, 0, static_cast<int>(idle_seconds * 1000));
  double cpu = cpu_seconds() - cpu_before;
  int raised = 0;
  for (auto& position : positions) raised += position->wake.take() ? 1 : 0;
  std::printf(
      "idle, 10 positions connected, %.0f s: CPU %.4f s = %.4f %% of one core for all 10; "
      "wake signals raised: %d\n",
      idle_seconds, cpu, 100 * cpu / idle_seconds, raised);
  return true;
}

bool join_club_log(size_t changes) {
  NatsHub hub;
  Position writer(hub.url(), "writer");
  writer.link->start(0);
  Clock::time_point start = Clock::now();
  for (size_t i = 0; i < changes; ++i)
    writer.link->publish("writer.contact", "w-" + std::to_string(i), change_of(i, 100));
  if (!writer.wait([&] { return writer.acks.size() >= changes; })) return false;
  double sending = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%zu changes sent through one link, one at a time: %.2f s (%.0f a second)\n", changes, sending,
              static_cast<double>(changes) / sending);
  writer.link.reset();

  Position joiner(hub.url(), "joiner");
  start = Clock::now();
  joiner.link->start(0);
  if (!joiner.wait([&] { return joiner.link->status().ready; })) return false;
  double ready = std::chrono::duration<double>(Clock::now() - start).count();
  if (!joiner.wait([&] { return joiner.deliveries.size() >= changes; })) return false;
  double all = std::chrono::duration<double>(Clock::now() - start).count();
  bool in_order = true;
  for (size_t i = 0; i < joiner.deliveries.size(); ++i) in_order = in_order && joiner.deliveries[i].sequence == i + 1;
  std::printf(
      "a position joins a log of %zu changes: ready %.3f s, all in its news %.3f s "
      "(%d wakes, in order: %s)\n",
      changes, ready, all, joiner.wakes, in_order ? "yes" : "NO");
  return in_order;
}

}  // namespace

int main(int argc, char** argv) {
  size_t samples = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 2000;
  bool ok = latency_and_idle(samples) && join_club_log(30000);
  if (!ok) std::fprintf(stderr, "hub_link_latency: a wait ran out\n");
  return ok ? 0 : 1;
}
