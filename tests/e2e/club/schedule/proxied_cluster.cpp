#include "e2e/club/schedule/proxied_cluster.h"

#include <nats/nats.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "e2e/club/schedule/stream_story.h"

ProxiedCluster::ProxiedCluster(int positions) : positions_(positions) {
  sink_ = std::make_unique<FaultProxy>(0);
  for (int hub = 0; hub < kHubs; ++hub) {
    folders_.push_back(std::make_unique<TempFolder>());
    client_ports_.push_back(-1);
    cluster_ports_.push_back(free_loopback_port());
    processes_.push_back(nullptr);
  }
  for (int from = 0; from < kHubs; ++from)
    for (int to = 0; to < kHubs; ++to)
      routes_.push_back(from == to ? nullptr : std::make_unique<FaultProxy>(cluster_ports_[static_cast<size_t>(to)]));
  for (int hub = 0; hub < kHubs; ++hub) launch(hub);
  for (int position = 0; position < positions; ++position)
    for (int hub = 0; hub < kHubs; ++hub)
      clients_.push_back(std::make_unique<FaultProxy>(client_ports_[static_cast<size_t>(hub)]));
  wait_ready();
}

ProxiedCluster::~ProxiedCluster() {
  for (int hub = 0; hub < kHubs; ++hub) {
    thaw(hub);
    processes_[static_cast<size_t>(hub)].reset();
  }
}

std::string ProxiedCluster::hubs_of(int position) const {
  std::string urls;
  for (int hub = 0; hub < kHubs; ++hub)
    urls += std::string(hub ? "," : "") +
            "nats://127.0.0.1:" + std::to_string(clients_[static_cast<size_t>(position * kHubs + hub)]->port());
  return urls;
}

void ProxiedCluster::cut_position(int position, FaultProxy::Cut how) {
  for (int hub = 0; hub < kHubs; ++hub) clients_[static_cast<size_t>(position * kHubs + hub)]->cut(how);
}

void ProxiedCluster::restore_position(int position) {
  for (int hub = 0; hub < kHubs; ++hub) clients_[static_cast<size_t>(position * kHubs + hub)]->restore();
}

void ProxiedCluster::cut_hub(int hub, FaultProxy::Cut how) {
  for (int other = 0; other < kHubs; ++other) {
    if (other == hub) continue;
    route(hub, other).cut(how);
    route(other, hub).cut(how);
  }
}

void ProxiedCluster::restore_hub(int hub) {
  for (int other = 0; other < kHubs; ++other) {
    if (other == hub) continue;
    route(hub, other).restore();
    route(other, hub).restore();
  }
}

void ProxiedCluster::write_config(int hub) const {
  const size_t at = static_cast<size_t>(hub);
  std::ostringstream config;
  config << "listen: 127.0.0.1:" << client_ports_[at] << "\n";
  config << "server_name: hub-" << hub << "\n";
  config << "jetstream { store_dir: \"" << folders_[at]->file("store") << "\" }\n";
  config << "cluster {\n  name: vorak-schedule\n  listen: 127.0.0.1:" << cluster_ports_[at] << "\n";
  // The positions know the hubs by their proxies alone, and so do the hubs.
  config << "  no_advertise: true\n  advertise: 127.0.0.1:" << sink_->port() << "\n  routes: [\n";
  for (int other = 0; other < kHubs; ++other) {
    if (other == hub) continue;
    config << "    nats-route://127.0.0.1:" << routes_[static_cast<size_t>(hub * kHubs + other)]->port() << "\n";
  }
  config << "  ]\n}\n";
  folders_[at]->write_text("hub.conf", config.str());
}

void ProxiedCluster::launch(int hub) {
  const size_t at = static_cast<size_t>(hub);
  write_config(hub);
  HubLaunch launch;
  launch.args = {"-c", folders_[at]->file("hub.conf"), "--ports_file_dir", folders_[at]->path()};
  launch.ports_dir = folders_[at]->path();
  launch.log_file = folders_[at]->file("hub.log");
  processes_[at] = std::make_unique<HubProcess>(launch);
  client_ports_[at] = processes_[at]->client_port();
}

void ProxiedCluster::kill(int hub) {
  thaw(hub);
  if (processes_[static_cast<size_t>(hub)]) processes_[static_cast<size_t>(hub)]->kill_now();
  processes_[static_cast<size_t>(hub)].reset();
}

void ProxiedCluster::start(int hub) {
  if (!running(hub)) launch(hub);
}

void ProxiedCluster::freeze(int hub) {
  if (running(hub)) processes_[static_cast<size_t>(hub)]->freeze();
}

void ProxiedCluster::thaw(int hub) {
  if (running(hub)) ::kill(processes_[static_cast<size_t>(hub)]->pid(), SIGCONT);
}

void ProxiedCluster::wipe_store(int hub) {
  thaw(hub);
  processes_[static_cast<size_t>(hub)].reset();  // SIGTERM, as a laptop shut down
  std::filesystem::remove_all(folders_[static_cast<size_t>(hub)]->file("store"));
  // A laptop whose disk died comes back once the other two have carried on
  // under a leader of their own. Back at once, with its name and no memory
  // of its votes, it could vote in the one of them that lacks what the last
  // leader had stored, acknowledged and handed out: the hubs themselves
  // would lose it and give its sequence to another change.
  const std::string name = "hub-" + std::to_string(hub);
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < patience) {
    const std::string leader = stream_leader("VORAK");
    if (!leader.empty() && leader != name) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  launch(hub);
}

std::string ProxiedCluster::stream_leader(const std::string& stream) const {
  for (int hub = 0; hub < kHubs; ++hub) {
    if (!running(hub)) continue;
    const std::string url = "nats://127.0.0.1:" + std::to_string(client_ports_[static_cast<size_t>(hub)]);
    natsConnection* connection = nullptr;
    if (natsConnection_ConnectTo(&connection, url.c_str()) != NATS_OK) continue;
    std::string leader;
    jsCtx* js = nullptr;
    jsOptions options;
    jsOptions_Init(&options);
    options.Wait = 1000;
    jsStreamInfo* info = nullptr;
    if (natsConnection_JetStream(&js, connection, &options) == NATS_OK &&
        js_GetStreamInfo(&info, js, stream.c_str(), nullptr, nullptr) == NATS_OK && info->Cluster != nullptr &&
        info->Cluster->Leader != nullptr)
      leader = info->Cluster->Leader;
    if (info != nullptr) jsStreamInfo_Destroy(info);
    if (js != nullptr) jsCtx_Destroy(js);
    natsConnection_Destroy(connection);
    if (!leader.empty()) return leader;
  }
  return "";
}

void ProxiedCluster::wait_ready() const {
  std::vector<std::string> urls;
  for (int hub = 0; hub < kHubs; ++hub)
    if (running(hub)) urls.push_back("nats://127.0.0.1:" + std::to_string(client_ports_[static_cast<size_t>(hub)]));
  wait_jetstream(urls, "");
}

std::string ProxiedCluster::stream_holders(const std::string& stream, bool& all_current) const {
  all_current = false;
  std::string story;
  for (int hub = 0; hub < kHubs && story.empty(); ++hub) {
    if (!running(hub)) continue;
    const std::string url = "nats://127.0.0.1:" + std::to_string(client_ports_[static_cast<size_t>(hub)]);
    natsConnection* connection = nullptr;
    if (natsConnection_ConnectTo(&connection, url.c_str()) != NATS_OK) continue;
    jsCtx* js = nullptr;
    jsStreamInfo* info = nullptr;
    if (natsConnection_JetStream(&js, connection, nullptr) == NATS_OK &&
        js_GetStreamInfo(&info, js, stream.c_str(), nullptr, nullptr) == NATS_OK && info->Cluster != nullptr) {
      const jsClusterInfo& cluster = *info->Cluster;
      story = std::string("leader ") + (cluster.Leader != nullptr ? cluster.Leader : "none") + ", " +
              std::to_string(info->State.Msgs) + " messages, last " + std::to_string(info->State.LastSeq);
      all_current = cluster.Leader != nullptr && cluster.ReplicasLen == kHubs - 1;
      for (int i = 0; i < cluster.ReplicasLen; ++i) {
        const jsPeerInfo& peer = *cluster.Replicas[i];
        const bool current = peer.Current && !peer.Offline && peer.Lag == 0;
        all_current = all_current && current;
        story += std::string("; ") + peer.Name +
                 (peer.Offline ? " offline"
                  : current    ? " current"
                               : " behind by " + std::to_string(peer.Lag));
      }
    }
    if (info != nullptr) jsStreamInfo_Destroy(info);
    if (js != nullptr) jsCtx_Destroy(js);
    natsConnection_Destroy(connection);
  }
  return story;
}

std::string ProxiedCluster::stream_messages(const std::string& stream) const {
  for (int hub = 0; hub < kHubs; ++hub)
    if (running(hub))
      return stream_story("nats://127.0.0.1:" + std::to_string(client_ports_[static_cast<size_t>(hub)]), stream);
  return "no hub runs\n";
}

std::string ProxiedCluster::logs() const {
  std::string out;
  for (int hub = 0; hub < kHubs; ++hub) {
    // What each hub said about the club's stream, not about its consumers,
    // and its warnings and errors: the last lines.
    std::istringstream text(read_file_text(folders_[static_cast<size_t>(hub)]->file("hub.log")));
    std::vector<std::string> said;
    for (std::string line; std::getline(text, line);) {
      const bool stream = line.find("VORAK") != std::string::npos && line.find("consumer") == std::string::npos;
      if (stream || line.find("[WRN]") != std::string::npos || line.find("[ERR]") != std::string::npos)
        said.push_back(line);
    }
    out += "--- hub-" + std::to_string(hub) + "\n";
    for (size_t i = said.size() > 40 ? said.size() - 40 : 0; i < said.size(); ++i) out += said[i] + "\n";
  }
  return out;
}
