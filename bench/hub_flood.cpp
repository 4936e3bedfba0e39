// What a flood from the hub costs a position, against a real nats-server
// started here on 127.0.0.1: a stranger on the hub publishes MESSAGES
// messages of 100 bytes on the positions' news subject ("news") or into the
// club log's stream ("log") as fast as it can, while a position, taking its
// news as the program does, stays connected. Measured with the link's
// pending limits as they are or with them off: the growth of the position's
// peak memory (VmHWM), the messages dropped and counted, how far it received
// the stream, and whether it is still ready after. The stranger is a process
// of its own, so that only the position's memory is measured; each run
// measures one setting.
// Run: build/bench/bench/hub_flood [MESSAGES [on|off [news|log]]]
#include <nats/nats.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/hub/hub_subjects.h"
#include "platform/hub/nats_hub_link.h"
#include "platform/wake_signal.h"
#include "support/nats_hub.h"

namespace {

using Clock = std::chrono::steady_clock;

// This process's peak resident memory so far, in kB.
long peak_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Takes the link's news on its wake signal until `done` or `patience` passed.
template <typename Done>
bool take_until(WakeSignal& wake, NatsHubLink& link, Done done, std::chrono::seconds patience) {
  const Clock::time_point until = Clock::now() + patience;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{wake.fd(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(std::min<long>(left, 100))) > 0) {
      wake.take();
      link.take_news();
    }
  }
  return true;
}

// The stranger, a process of its own made before any thread: reads the hub's
// address from `from`, floods the subject, ends.
void stranger(int from, long messages, const std::string& subject) {
  char url[256] = "";
  const ssize_t got = read(from, url, sizeof url - 1);
  if (got <= 0) _exit(1);
  url[got] = '\0';
  natsConnection* connection = nullptr;
  if (natsConnection_ConnectTo(&connection, url) != NATS_OK) _exit(1);
  const std::string data(100, 'x');
  for (long i = 0; i < messages; ++i)
    natsConnection_Publish(connection, subject.c_str(), data.data(), static_cast<int>(data.size()));
  natsConnection_FlushTimeout(connection, 60000);
  natsConnection_Destroy(connection);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const long messages = argc > 1 ? std::atol(argv[1]) : 1000000;
  const bool limited = !(argc > 2 && std::string(argv[2]) == "off");
  const bool into_log = argc > 3 && std::string(argv[3]) == "log";
  HubConfig config;
  const std::string subject =
      into_log ? log_subject(config.subject_root, "STRANGER.contact") : presence_news_subject(config.subject_root);
  int to_stranger[2];
  if (pipe(to_stranger) != 0) return 1;
  const pid_t flooder = fork();
  if (flooder < 0) return 1;
  if (flooder == 0) {
    close(to_stranger[1]);
    stranger(to_stranger[0], messages, subject);
  }
  close(to_stranger[0]);

  NatsHub hub;
  config.urls = {hub.url()};
  config.position = "TENT-A";
  if (!limited) {
    config.stream_pending = {-1, -1};
    config.presence_pending = {-1, -1};
  }
  WakeSignal wake;
  NatsHubLink link(config, wake);
  link.start(0);
  if (!take_until(
          wake, link, [&] { return link.status().ready; }, std::chrono::seconds(20)))
    return 1;
  const long before = peak_kb();
  const Clock::time_point start = Clock::now();
  const std::string url = hub.url();
  if (write(to_stranger[1], url.data(), url.size()) != static_cast<ssize_t>(url.size())) return 1;
  close(to_stranger[1]);
  int status = 0;
  // The program's own thread takes its news meanwhile, until the flood ends.
  take_until(
      wake, link, [&] { return waitpid(flooder, &status, WNOHANG) == flooder; }, std::chrono::seconds(120));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Then until the link has all the stream, or a few seconds more.
  const uint64_t wanted = into_log ? static_cast<uint64_t>(messages) : 0;
  take_until(
      wake, link, [&] { return link.status().received_through >= wanted; }, std::chrono::seconds(30));
  const double all_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const HubLinkStatus after = link.status();
  std::printf(
      "pending limits %s, %s: %ld messages of 100 bytes sent in %.2f s, taken in %.2f s: peak memory +%ld kB, "
      "%llu dropped and counted, stream through %llu, %s\n",
      limited ? "on " : "off", into_log ? "into the log" : "on the news", messages, seconds, all_seconds,
      peak_kb() - before, static_cast<unsigned long long>(after.dropped_messages),
      static_cast<unsigned long long>(after.received_through), after.ready ? "still ready" : "NOT READY");
  return 0;
}
