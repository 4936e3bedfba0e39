// The hub configs the repository ships, run by the real nats-server: they
// pass its own check, refuse to start without the secret, and serve the club
// log on loopback with only the ports and routes moved there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/hub_link_probe.h"
#include "support/nats_hub.h"

namespace {

const std::string kToken = "vorak-0123456789abcdef";
const std::string kRoutePassword = "vorak-route-secret";
const char* const kShippedConfigs[] = {"hub.conf", "cluster/hub-a.conf", "cluster/hub-b.conf", "cluster/hub-c.conf"};

std::string shipped(const std::string& name) { return std::string(HUB_CONFIG_DIR) + "/" + name; }

// `nats-server -t -c FILE` with exactly `env`; its exit status.
int config_check(const std::string& file, const std::vector<std::string>& env) {
  std::string program = nats_server_program();
  std::vector<std::string> strings = env;
  strings.push_back("PATH=/usr/sbin:/usr/bin:/sbin:/bin");
  std::vector<char*> envp;
  for (std::string& entry : strings) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int none = open("/dev/null", O_WRONLY);
    dup2(none, STDOUT_FILENO);
    dup2(none, STDERR_FILENO);
    execle(program.c_str(), program.c_str(), "-t", "-c", file.c_str(), static_cast<char*>(nullptr), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A shipped config started in `folder` with its store in `store`, on a port
// the server picks on 127.0.0.1.
std::unique_ptr<HubProcess> start_shipped(const std::string& name, const TempFolder& folder, const TempFolder& store,
                                          std::vector<std::string> extra_args = {}) {
  HubLaunch launch;
  launch.args = {"-c", shipped(name), "-a", "127.0.0.1", "-p", "-1", "--ports_file_dir", folder.path()};
  launch.args.insert(launch.args.end(), extra_args.begin(), extra_args.end());
  launch.ports_dir = folder.path();
  launch.log_file = folder.file("hub.log");
  launch.env = {"VORAK_HUB_TOKEN=" + kToken, "VORAK_HUB_ROUTE_PASSWORD=" + kRoutePassword,
                "VORAK_HUB_STORE=" + store.file("store")};
  launch.working_dir = folder.path();
  return std::make_unique<HubProcess>(launch);
}

std::string url_of(const HubProcess& hub) { return "nats://127.0.0.1:" + std::to_string(hub.client_port()); }

TEST(ShippedHubConfig, EveryConfigPassesTheServersCheckOnlyWithItsSecretsAndItsStore) {
  const std::string token = "VORAK_HUB_TOKEN=" + kToken;
  const std::string route = "VORAK_HUB_ROUTE_PASSWORD=" + kRoutePassword;
  const std::string store = "VORAK_HUB_STORE=/var/lib/vorak-hub-store";
  for (const char* name : kShippedConfigs) {
    EXPECT_EQ(config_check(shipped(name), {token, route, store}), 0) << name;
    EXPECT_NE(config_check(shipped(name), {route, store}), 0) << name << " starts without the club's secret";
    EXPECT_NE(config_check(shipped(name), {token, route}), 0) << name << " starts without its store named";
  }
  for (const char* name : {"cluster/hub-a.conf", "cluster/hub-b.conf", "cluster/hub-c.conf"}) {
    EXPECT_NE(config_check(shipped(name), {token, store}), 0) << name << " starts without routes' password";
  }
}

TEST(ShippedHubConfig, TheHubServesTheClubLogWithTheSecretOnly) {
  TempFolder folder, store;
  auto hub = start_shipped("hub.conf", folder, store);
  LinkProbe one(test_hub_config({url_of(*hub)}, "one", kToken));
  LinkProbe two(test_hub_config({url_of(*hub)}, "two", kToken));
  ASSERT_TRUE(one.wait_ready()) << one.status().reason;
  ASSERT_TRUE(two.wait_ready()) << two.status().reason;
  one.publish("one.contact", "one-1", "W1AW 20 CW");
  ASSERT_TRUE(two.wait_deliveries(1));
  EXPECT_EQ(text_of(two.deliveries[0]), "W1AW 20 CW");
  EXPECT_TRUE(store.exists("store/jetstream")) << "the store is where the environment says";
  EXPECT_FALSE(folder.exists("vorak-hub-store")) << "nothing of the store where the hub was started";

  LinkProbe stranger(test_hub_config({url_of(*hub)}, "three", "vorak-guessed"));
  ASSERT_TRUE(stranger.wait_for([&] { return stranger.status().reach == HubReach::kRefused; }));
}

TEST(ShippedHubConfig, TheThreeHubsFormOneClusterThatKeepsThreeCopies) {
  TempFolder folders[3], stores[3];
  std::vector<int> route_ports;
  for (int i = 0; i < 3; ++i) route_ports.push_back(free_loopback_port());
  std::string routes;
  for (int port : route_ports) {
    routes += (routes.empty() ? "" : ",") + std::string("nats://vorak-route:") + kRoutePassword +
              "@127.0.0.1:" + std::to_string(port);
  }
  const char* names[] = {"cluster/hub-a.conf", "cluster/hub-b.conf", "cluster/hub-c.conf"};
  std::vector<std::unique_ptr<HubProcess>> hubs;
  std::vector<std::string> urls;
  for (int i = 0; i < 3; ++i) {
    hubs.push_back(
        start_shipped(names[i], folders[i], stores[i],
                      {"--cluster", "nats://127.0.0.1:" + std::to_string(route_ports[i]), "--routes", routes}));
    urls.push_back(url_of(*hubs.back()));
  }
  wait_jetstream(urls, kToken);

  HubConfig config_one = test_hub_config({urls[0]}, "one", kToken);
  config_one.replicas = 3;
  HubConfig config_two = test_hub_config({urls[2]}, "two", kToken);
  config_two.replicas = 3;
  LinkProbe one(config_one);
  LinkProbe two(config_two);
  ASSERT_TRUE(one.wait_ready()) << one.status().reason;
  ASSERT_TRUE(two.wait_ready()) << two.status().reason;
  EXPECT_EQ(one.status().stream_replicas, 3);
  one.publish("one.contact", "one-1", "K1ABC 40 PH");
  ASSERT_TRUE(two.wait_deliveries(1));
  EXPECT_EQ(text_of(two.deliveries[0]), "K1ABC 40 PH");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(stores[i].exists("store/jetstream")) << names[i];
    // The routes of the config were replaced, not tried: no traffic off loopback.
    EXPECT_EQ(read_file_text(folders[i].file("hub.log")).find("hub-b:6222"), std::string::npos);
  }
}

}  // namespace
