// Three positions on a club's cluster of three hubs: the hub that leads the
// stream is killed while they log, and the club log goes on with nothing
// lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "e2e/club/club_position.h"
#include "support/log_calls.h"
#include "support/nats_hub.h"

namespace {

int waiting_at(const ClubPosition& p) { return std::max(0, number_before(p.link_row(), "waiting")); }

std::string joined(const std::vector<std::string>& urls) {
  std::string out;
  for (const std::string& url : urls) out += (out.empty() ? "" : ",") + url;
  return out;
}

TEST(ClubOnACluster, TheLeadingHubKilledAndTheClubLogGoesOn) {
  NatsCluster cluster;
  Club club;
  const std::string hubs = joined(cluster.urls());
  ClubPosition& a = club.add({"TENT-A", hubs, ""});
  ClubPosition& b = club.add({"TENT-B", hubs, ""});
  ClubPosition& c = club.add({"TENT-C", hubs, ""});
  ASSERT_TRUE(a.start() && b.start() && c.start());
  ASSERT_TRUE(a.log({"K1AA"}) && b.log({"K1BB"}) && c.log({"K1CC"}));
  for (ClubPosition* p : {&a, &b, &c})
    ASSERT_TRUE(p->wait([&] { return p->counter() == 3 && waiting_at(*p) == 0; })) << club.screens();

  const int leader = cluster.index_of(cluster.stream_leader("VORAK"));
  ASSERT_GE(leader, 0) << "no hub leads the club's stream";
  cluster.hub(leader).kill_now();
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(a.log({"W2AA"}) && b.log({"W2BB"}) && c.log({"W2CC"}));
  ASSERT_TRUE(a.log({"W3AA"}));
  // Each position's own contacts stored (none waiting), and all seven there.
  for (ClubPosition* p : {&a, &b, &c}) {
    const bool sent = p->wait([&] { return waiting_at(*p) == 0; }, 30000);
    const double sent_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    const bool all = p->wait([&] { return p->counter() == 7; }, 30000);
    std::printf("%s: none waiting %.1f s, all seven %.1f s after the hub was killed\n", p->name().c_str(), sent_s,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count());
    ASSERT_TRUE(sent && all) << p->name() << " with hub " << leader << " gone\n" << club.screens();
  }
  std::printf("all seven everywhere %.1f s after the hub was killed\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count());
  for (ClubPosition* p : {&a, &b, &c}) ASSERT_TRUE(p->quit());
  const auto logs = a.log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log"));
  EXPECT_EQ(7u * 47, logs.at("fd20CW.log").size()) << log_file_calls(logs.at("fd20CW.log"));
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
  EXPECT_EQ("", log_files_difference(logs, c.log_files())) << "A | C";
}

}  // namespace
