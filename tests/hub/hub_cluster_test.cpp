// The hub link on a cluster of three hubs: one of them killed, even the
// one that leads the club log's stream, and logging goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hub_link_probe.h"
#include "support/nats_hub.h"

namespace {

HubConfig cluster_config(const std::vector<std::string>& urls, const std::string& position) {
  HubConfig config = test_hub_config(urls, position, "vorak-cluster-secret");
  config.replicas = 3;
  config.ack_wait = std::chrono::milliseconds(1500);
  return config;
}

std::vector<std::string> texts_of(const std::vector<HubDelivery>& deliveries) {
  std::vector<std::string> texts;
  for (const HubDelivery& delivery : deliveries) texts.push_back(text_of(delivery));
  return texts;
}

TEST(HubCluster, OneHubKilledLoggingGoesOnAndNothingIsLost) {
  NatsCluster cluster(HubSettings{"vorak-cluster-secret", ""});
  LinkProbe sender(cluster_config(cluster.urls(), "one"));
  LinkProbe receiver(cluster_config(cluster.urls(), "two"));
  ASSERT_TRUE(sender.wait_ready()) << sender.status().reason;
  ASSERT_TRUE(receiver.wait_ready()) << receiver.status().reason;
  EXPECT_EQ(sender.status().stream_replicas, 3);

  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back("change " + std::to_string(i));
  for (int i = 0; i < 10; ++i) sender.publish("one.contact", "one-" + std::to_string(i), texts[i]);
  ASSERT_TRUE(sender.wait_acks(10));

  // The hardest one to lose: the hub that leads the stream.
  int leader = cluster.index_of(cluster.stream_leader("VORAK"));
  ASSERT_GE(leader, 0);
  cluster.hub(leader).kill_now();
  for (int i = 10; i < 20; ++i) sender.publish("one.contact", "one-" + std::to_string(i), texts[i]);

  ASSERT_TRUE(sender.wait_acks(20)) << sender.status().reason;
  for (size_t i = 0; i < 20; ++i) EXPECT_TRUE(sender.acks[i].ok());
  ASSERT_TRUE(receiver.wait_deliveries(20)) << receiver.status().reason;
  EXPECT_FALSE(receiver.wait_for([&] { return receiver.deliveries.size() > 20; }, std::chrono::milliseconds(300)));
  EXPECT_EQ(texts_of(receiver.deliveries), texts);

  // The killed hub comes back on its store and catches up with the others.
  cluster.hub(leader).restart();
  LinkProbe joiner(cluster_config({cluster.hub(leader).url()}, "three"));
  ASSERT_TRUE(joiner.wait_deliveries(20)) << joiner.status().reason;
  EXPECT_EQ(texts_of(joiner.deliveries), texts);
}

}  // namespace
