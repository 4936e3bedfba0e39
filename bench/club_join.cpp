// How fast a position joins a club log of 30 000 contacts from a real hub
// (nats-server, started here on 127.0.0.1): from the start of the club work
// in an empty folder until every contact is in its club log, the log in use
// mirrored in the list (ready for the dupe check), and how long a
// checkpoint of that club log takes (the state file and the ".log" files).
// Run: build/bench/bench/club_join [CONTACTS [one|first]]
//   spread over every band's logs, 6 m to 1.2 GHz and satellite among them;
//   "one": all in 20 CW, the log in use; "first": over the logs of the
//   first bands only (160 to 2 m)
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/edition.h"
#include "base/text.h"
#include "commands/club_work.h"
#include "commands/log_changes.h"
#include "domain/club/club_log.h"
#include "domain/logs/log_file.h"
#include "platform/hub/nats_hub_link.h"
#include "platform/scripted_platform.h"
#include "platform/wake_signal.h"
#include "screen/state.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

namespace {

using Steady = std::chrono::steady_clock;

double seconds_since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

ClubRecord record_of(size_t i) {
  LoggedContact c{};
  copy_text(c.OPERATOR, "OPS");
  copy_text(c.LOGGER, "LOGS");
  copy_text(c.CALL, ("W" + std::to_string(i) + "X").c_str());
  copy_text(c.CLASS, "3A");
  copy_text(c.SECTION, "GA");
  c.OUTHR = static_cast<int8_t>(i / 3600 % 24);
  c.OUTMN = static_cast<int8_t>(i / 60 % 60);
  c.OUTSE = static_cast<int8_t>(i % 60);
  c.OUTMM = 6;
  c.OUTDD = 28;
  c.OUTYY = 126;
  ClubRecord record{};
  encode_contact(c, record.data());
  return record;
}

// Waits on the wake signal until `done`, taking the news with `take`; false after 60 s.
template <typename Take, typename Done>
bool wait(WakeSignal& wake, Take take, Done done) {
  const Steady::time_point until = Steady::now() + std::chrono::seconds(60);
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now()).count();
    if (left <= 0) return false;
    pollfd ready{wake.fd(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) > 0) {
      wake.take();
      take();
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t contacts = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 30000;
  const bool one_log = argc > 2 && std::string(argv[2]) == "one";
  const int logs =
      argc > 2 && std::string(argv[2]) == "first" ? kStoredBandCount * kClubModeCount : kClubStationLogCount;
  NatsHub hub;
  {
    // Another position logs them all, spread over the bands and modes.
    WakeSignal wake;
    HubConfig config;
    config.urls = {hub.url()};
    config.position = "WRITER";
    NatsHubLink link(config, wake);
    ClubLog club("WRITER", 0x5eed);
    link.start(0);
    const Steady::time_point start = Steady::now();
    for (size_t i = 0; i < contacts; ++i) {
      const LogRef log = one_log ? LogRef{3, 0} : LogRef::of_number(static_cast<int>(i % static_cast<size_t>(logs)));
      const Prepared prepared = club.prepare_log(log, record_of(i));
      if (!prepared.ok()) {
        std::fprintf(stderr, "club_join: %s\n", prepared.why.reason.c_str());
        return 1;
      }
      const Committed committed = club.commit(prepared.local);
      link.publish(committed.publish.subject_tail, committed.publish.message_id, committed.publish.data);
    }
    size_t acks = 0;
    if (!wait(
            wake, [&] { acks += link.take_news().acks.size(); }, [&] { return acks >= contacts; })) {
      std::fprintf(stderr, "club_join: the hub did not store them all\n");
      return 1;
    }
    std::printf("%zu contacts stored on the hub by one position: %.2f s\n", contacts, seconds_since(start));
  }

  TempFolder folder;
  ScriptedPlatform platform(folder.path());
  State s(platform, kStandardEdition);
  copy_text(s.form.fields[kBandField].text, "20");
  copy_text(s.form.fields[kModeField].text, "CW");
  WakeSignal wake;
  HubConfig config;
  config.urls = {hub.url()};
  config.position = "JOINER";
  NatsHubLink link(config, wake);
  ClubWork work("JOINER", random_instance(), platform, link);
  s.keeper = &work;

  const Steady::time_point start = Steady::now();
  if (!work.open().ok()) return 1;
  load_current_log(s);
  work.start_link();
  int passes = 0;
  const bool joined = wait(
      wake,
      [&] {
        work.pass(s);
        ++passes;
      },
      [&] { return work.counts().contacts >= contacts; });
  const double ready = seconds_since(start);
  if (!joined) {
    std::fprintf(stderr, "club_join: only %zu contacts came\n", work.counts().contacts);
    return 1;
  }
  const int in_list = s.list.counted();
  const Steady::time_point checkpoint = Steady::now();
  const std::string trouble = work.checkpoint(s).reason;
  const double written = seconds_since(checkpoint);
  std::printf(
      "a position joins a club log of %zu contacts: all in its club log and the log in use "
      "(%d contacts of 20 CW in the list) %.3f s after the start, in %d passes (goal 0.5 s)\n",
      contacts, in_list, ready, passes);
  std::printf("a checkpoint of that club log (%d .log files, the state file): %.3f s%s%s\n", one_log ? 1 : logs,
              written, trouble.empty() ? "" : ": ", trouble.c_str());
  work.finish(s);
  s.keeper = &s.own_journal;
  return 0;
}
