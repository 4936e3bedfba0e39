// Presence on the hub: how many positions are there, and a name held by
// one position at a time, also when its holder was killed with SIGKILL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/hub_link_probe.h"
#include "support/nats_hub.h"

namespace {

// hub_position_probe in a process of its own.
class PositionProcess {
 public:
  PositionProcess(const std::string& url, const std::string& position) {
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      dup2(out[1], STDOUT_FILENO);
      dup2(in[0], STDIN_FILENO);
      execl(POSITION_PROBE_BIN, POSITION_PROBE_BIN, url.c_str(), position.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    close(in[0]);
    output_ = out[0];
    input_ = in[1];
  }
  ~PositionProcess() {
    kill_now();
    close(output_);
    close(input_);
  }
  // The probe's first line: "ready", "in use" or "no hub".
  std::string first_line() {
    std::string line;
    char c;
    pollfd ready{output_, POLLIN, 0};
    while (poll(&ready, 1, 20000) > 0 && read(output_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int input_ = -1;
};

// Roll calls only when a position comes or goes, within 5 s otherwise.
HubConfig counting_config(const std::string& url, const std::string& position) {
  HubConfig config = test_hub_config({url}, position);
  config.presence_interval = std::chrono::milliseconds(5000);
  config.presence_window = std::chrono::milliseconds(400);
  return config;
}

TEST(HubPresence, CountsThePositionsAsTheyComeAndGo) {
  NatsHub hub;
  LinkProbe one(counting_config(hub.url(), "one"));
  ASSERT_TRUE(one.wait_for([&] { return one.status().positions == 1; })) << one.status().positions;
  auto two = std::make_unique<LinkProbe>(counting_config(hub.url(), "two"));
  LinkProbe three(counting_config(hub.url(), "three"));
  for (LinkProbe* probe : {&one, two.get(), &three}) {
    ASSERT_TRUE(probe->wait_for([&] { return probe->status().positions == 3; })) << probe->status().positions;
  }
  // One leaves; the others hear it and count again long before their next
  // roll call is due.
  two.reset();
  ASSERT_TRUE(one.wait_for([&] { return one.status().positions == 2; }, std::chrono::milliseconds(3000)));
  ASSERT_TRUE(three.wait_for([&] { return three.status().positions == 2; }, std::chrono::milliseconds(3000)));
}

TEST(HubPresence, ANameInUseIsRefusedAndTheHolderGoesOn) {
  NatsHub hub;
  LinkProbe holder(test_hub_config({hub.url()}, "20m-cw"));
  ASSERT_TRUE(holder.wait_ready());
  LinkProbe second(test_hub_config({hub.url()}, "20m-cw"));
  ASSERT_TRUE(second.wait_for([&] { return second.status().name_in_use; })) << second.status().reason;
  EXPECT_FALSE(second.status().ready);
  EXPECT_NE(second.status().reason.find("named 20m-cw"), std::string::npos) << second.status().reason;
  second.publish("x.contact", "x-1", "never sent");
  EXPECT_FALSE(second.wait_for([&] { return !second.acks.empty(); }, std::chrono::milliseconds(300)));
  EXPECT_FALSE(second.wait_for([&] { return second.status().ready; }, std::chrono::milliseconds(300)));

  // The holder neither lost its name nor counts the refused one.
  EXPECT_TRUE(holder.status().ready);
  holder.publish("h.contact", "h-1", "still here");
  ASSERT_TRUE(holder.wait_deliveries(1));
  ASSERT_TRUE(holder.wait_for([&] { return holder.status().positions == 1; }));

  // A name given back cleanly is free for the next.
  holder.close();
  LinkProbe third(test_hub_config({hub.url()}, "20m-cw"));
  ASSERT_TRUE(third.wait_ready()) << third.status().reason;
}

TEST(HubPresence, ANameWhoseHolderWasKilledIsFreeAtOnce) {
  NatsHub hub;
  PositionProcess first(hub.url(), "40m-ssb");
  ASSERT_EQ(first.first_line(), "ready");
  {
    LinkProbe rival(test_hub_config({hub.url()}, "40m-ssb"));
    ASSERT_TRUE(rival.wait_for([&] { return rival.status().name_in_use; })) << "the live holder keeps it";
  }
  first.kill_now();  // no goodbye: the key of the name stays behind
  LinkProbe restarted(test_hub_config({hub.url()}, "40m-ssb"));
  ASSERT_TRUE(restarted.wait_for([&] { return restarted.status().ready || restarted.status().name_in_use; }));
  EXPECT_TRUE(restarted.status().ready) << restarted.status().reason;
  EXPECT_FALSE(restarted.status().name_in_use);

  // And the one that took it over now holds it against the next.
  PositionProcess another(hub.url(), "40m-ssb");
  EXPECT_EQ(another.first_line(), "in use");
}

TEST(HubPresence, TwoPositionsStartingAtOnceWithOneNameDoNotBothGetIt) {
  NatsHub hub;
  for (int round = 0; round < 3; ++round) {
    std::string name = "race-" + std::to_string(round);
    LinkProbe a(test_hub_config({hub.url()}, name));
    LinkProbe b(test_hub_config({hub.url()}, name));
    auto settled = [](LinkProbe& p) { return p.status().ready || p.status().name_in_use; };
    ASSERT_TRUE(a.wait_for([&] { return settled(a); }));
    ASSERT_TRUE(b.wait_for([&] { return settled(b); }));
    EXPECT_FALSE(a.status().ready && b.status().ready) << "round " << round;
  }
}

}  // namespace

TEST(HubPresence, EveryPositionCountsAllAgainSoonAfterTheHubComesBack) {
  struct Case {
    const char* what;
    bool store_lost;
  };
  const Case cases[] = {{"the hub restarted on its store", false}, {"the hub back with an empty store", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NatsHub hub;
    std::vector<std::unique_ptr<LinkProbe>> probes;
    // They come back one after another; the next roll call due is a minute away.
    const int back_after_ms[] = {50, 700, 1400};
    for (int i = 0; i < 3; ++i) {
      HubConfig config = counting_config(hub.url(), "pos-" + std::to_string(i));
      config.presence_interval = std::chrono::milliseconds(60000);
      config.reconnect_wait = std::chrono::milliseconds(back_after_ms[i]);
      probes.push_back(std::make_unique<LinkProbe>(config));
    }
    for (auto& probe : probes)
      ASSERT_TRUE(probe->wait_for([&] { return probe->status().positions == 3; })) << probe->status().positions;
    hub.kill_now();
    if (k.store_lost) hub.wipe_store();
    hub.restart();
    for (auto& probe : probes) {
      EXPECT_TRUE(probe->wait_for([&] { return probe->status().ready && probe->status().positions == 3; },
                                  std::chrono::milliseconds(20000)))
          << probe->status().positions << " " << probe->status().reason;
    }
  }
}
