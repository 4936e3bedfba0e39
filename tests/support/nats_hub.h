// Real nats-server hubs for tests and benchmarks: JetStream on, listening on
// 127.0.0.1 only, each in its own temporary folder, and stopped by process
// id. A hub's client port is picked by the server itself and read from the
// ports file it writes; a restarted hub gets the same port and store. If the
// test process dies, its hubs die with it (PR_SET_PDEATHSIG): make them on
// the thread that lives as long as they do.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"  // free_loopback_port
#include "support/temp_folder.h"

// The nats-server program the tests run.
std::string nats_server_program();

// How to start one nats-server.
struct HubLaunch {
  std::vector<std::string> args;  // must name ports_dir with --ports_file_dir
  std::string ports_dir;
  std::string log_file;          // the server's output
  std::vector<std::string> env;  // NAME=VALUE added to the server's environment
  std::string working_dir;       // where relative paths of its config point; empty: ours
};

// One nats-server process; stops it (SIGTERM, then SIGKILL) when it ends.
class HubProcess {
 public:
  // Starts it and waits until it writes its ports file. Throws when it does
  // not come up.
  explicit HubProcess(const HubLaunch& launch);
  ~HubProcess();
  HubProcess(const HubProcess&) = delete;
  HubProcess& operator=(const HubProcess&) = delete;

  pid_t pid() const { return pid_; }
  int client_port() const { return client_port_; }
  // SIGKILL, and the process is gone when this returns.
  void kill_now();
  // SIGSTOP: the hub keeps its connections and answers nothing.
  void freeze();
  // SIGTERM (a clean end), then SIGKILL if it lingers.
  void stop();

 private:
  pid_t pid_ = -1;
  int client_port_ = 0;
};

struct HubSettings {
  std::string token;         // empty: the hub asks for no secret
  std::string extra_config;  // more lines for the hub's config file
};

// A single hub with JetStream, as a test's club would run it.
class NatsHub {
 public:
  explicit NatsHub(HubSettings settings = {});
  ~NatsHub();

  std::string url() const;  // nats://127.0.0.1:PORT
  int port() const { return port_; }
  pid_t pid() const;
  const std::string& folder() const { return folder_.path(); }
  bool running() const { return process_ != nullptr; }
  void kill_now();  // SIGKILL
  void stop();      // SIGTERM
  void freeze();    // SIGSTOP
  // Starts it again on the same port with the same store.
  void restart();
  // While it is stopped: its store removed, as a lost disk leaves it; or
  // kept as a copy in `folder` / put back from such a copy (an old backup).
  void wipe_store();
  void copy_store(const std::string& folder) const;
  void restore_store(const std::string& folder);
  // The secret it asks for from its next start on.
  void set_token(const std::string& token) { settings_.token = token; }

 private:
  friend class NatsCluster;
  NatsHub(HubSettings settings, std::string server_name, int cluster_port, std::vector<int> route_ports);
  void write_config() const;
  void launch();

  HubSettings settings_;
  TempFolder folder_;
  std::string server_name_;
  int cluster_port_ = 0;  // 0: not in a cluster
  std::vector<int> route_ports_;
  int port_ = -1;  // -1 until the server picked it
  std::unique_ptr<HubProcess> process_;
};

// Waits until JetStream answers at every one of `urls`; throws when not.
void wait_jetstream(const std::vector<std::string>& urls, const std::string& token);

// Three hubs as one JetStream cluster, the routes on free loopback ports.
class NatsCluster {
 public:
  // Starts all three and waits until JetStream has chosen its leader.
  explicit NatsCluster(HubSettings settings = {});

  NatsHub& hub(int index) { return *hubs_[static_cast<size_t>(index)]; }
  std::vector<std::string> urls() const;
  // The server name of the hub that leads `stream`, or empty.
  std::string stream_leader(const std::string& stream) const;
  // Index of the hub whose server name is `name`, or -1.
  int index_of(const std::string& name) const;
  // Waits until JetStream answers through the hubs that run.
  void wait_ready() const;

 private:
  HubSettings settings_;
  std::vector<std::unique_ptr<NatsHub>> hubs_;
};
