// Three hubs as one JetStream cluster whose every connection passes through
// a FaultProxy of the test: each route between two hubs has one of its own,
// and each position reaches each hub through one of its own, so a test can
// cut one position off, or one hub off from the other two. The hubs
// advertise neither their client ports to the positions nor their routes'
// real ports to each other, so nothing goes round a proxy.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/club/schedule/fault_proxy.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

class ProxiedCluster {
 public:
  static constexpr int kHubs = 3;

  // Starts the three hubs, with proxies for `positions` positions, and waits
  // until JetStream answers at each.
  explicit ProxiedCluster(int positions);
  ~ProxiedCluster();

  // The --hub of a position: the three hubs through its own proxies.
  std::string hubs_of(int position) const;

  void cut_position(int position, FaultProxy::Cut how);
  void restore_position(int position);
  // The hub cut off from the other two; its positions still reach it.
  void cut_hub(int hub, FaultProxy::Cut how);
  void restore_hub(int hub);

  bool running(int hub) const { return processes_[static_cast<size_t>(hub)] != nullptr; }
  void kill(int hub);    // SIGKILL
  void start(int hub);   // again, on its port and its store
  void freeze(int hub);  // SIGSTOP
  void thaw(int hub);    // SIGCONT
  // Stopped, its store removed, started again once the other two lead the
  // club's stream without it: a hub back with an empty disk.
  void wipe_store(int hub);
  // The hub that leads `stream`, as a running hub tells; empty when none does.
  std::string stream_leader(const std::string& stream) const;
  // Waits until JetStream answers at every running hub.
  void wait_ready() const;
  // How the three hubs hold `stream`, asked of the first running hub: its
  // leader, its messages and each other replica ("hub-1 current" or
  // "hub-1 behind by N" or "hub-1 offline"); empty when none answers.
  std::string stream_holders(const std::string& stream, bool& all_current) const;
  // Every hub's server output, for a failure's message: the last lines each.
  std::string logs() const;
  // What `stream` holds, one message a line (stream_story.h), asked of the
  // first running hub.
  std::string stream_messages(const std::string& stream) const;

 private:
  void write_config(int hub) const;
  void launch(int hub);
  FaultProxy& route(int from, int to) { return *routes_[static_cast<size_t>(from * kHubs + to)]; }

  std::vector<std::unique_ptr<TempFolder>> folders_;
  std::vector<int> client_ports_;                     // -1 until a hub's first start picked it
  std::vector<int> cluster_ports_;                    // where each hub takes routes
  std::vector<std::unique_ptr<FaultProxy>> routes_;   // [from * kHubs + to]; none from a hub to itself
  std::vector<std::unique_ptr<FaultProxy>> clients_;  // [position * kHubs + hub], made once the hub runs
  std::unique_ptr<FaultProxy> sink_;                  // what the hubs advertise to each other
  std::vector<std::unique_ptr<HubProcess>> processes_;
  int positions_;
};
