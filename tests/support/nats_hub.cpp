#include "support/nats_hub.h"

#include <fcntl.h>
#include <nats/nats.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef NATS_SERVER_BIN
#define NATS_SERVER_BIN "nats-server"
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kStartPatience{15};

bool exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// Waits for `pid` to end; true when it did within `patience`.
bool wait_exit(pid_t pid, std::chrono::milliseconds patience) {
  Clock::time_point until = Clock::now() + patience;
  while (Clock::now() < until) {
    if (exited(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The client port in a ports file: {"nats":["nats://127.0.0.1:PORT"],...}
// (tls:// for a hub that wants TLS).
int port_in(const std::string& text) {
  size_t key = text.find("\"nats\"");
  if (key == std::string::npos) return 0;
  size_t url = text.find("://", key + 6);
  if (url == std::string::npos) return 0;
  size_t end = text.find('"', url);
  size_t colon = text.rfind(':', end);
  if (end == std::string::npos || colon == std::string::npos || colon < url) return 0;
  return std::atoi(text.substr(colon + 1, end - colon - 1).c_str());
}

std::string tail_of(const std::string& log_file) {
  std::string text = read_file_text(log_file);
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Asks one hub whether JetStream answers for the account.
bool jetstream_answers(const std::string& url, const std::string& token) {
  natsOptions* options = nullptr;
  if (natsOptions_Create(&options) != NATS_OK) return false;
  natsOptions_SetURL(options, url.c_str());
  if (!token.empty()) natsOptions_SetToken(options, token.c_str());
  natsOptions_SetTimeout(options, 1000);
  natsOptions_SetAllowReconnect(options, false);
  natsConnection* connection = nullptr;
  bool answers = false;
  if (natsConnection_Connect(&connection, options) == NATS_OK) {
    jsCtx* js = nullptr;
    jsOptions js_options;
    jsOptions_Init(&js_options);
    js_options.Wait = 1000;
    if (natsConnection_JetStream(&js, connection, &js_options) == NATS_OK) {
      jsAccountInfo* info = nullptr;
      if (js_GetAccountInfo(&info, js, nullptr, nullptr) == NATS_OK) {
        answers = true;
        jsAccountInfo_Destroy(info);
      }
      jsCtx_Destroy(js);
    }
    natsConnection_Destroy(connection);
  }
  natsOptions_Destroy(options);
  return answers;
}

}  // namespace

std::string nats_server_program() {
  const char* chosen = std::getenv("NATS_SERVER");
  return chosen != nullptr && *chosen != '\0' ? chosen : NATS_SERVER_BIN;
}

HubProcess::HubProcess(const HubLaunch& launch) {
  std::string program = nats_server_program();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  for (const std::string& entry : launch.env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const std::string& log_file = launch.log_file;
  pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork for nats-server");
  if (child == 0) {
    // Only what is safe between fork and exec in a process with threads.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    int out = open(log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    if (none >= 0) dup2(none, STDIN_FILENO);
    if (!launch.working_dir.empty() && chdir(launch.working_dir.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  pid_ = child;
  std::string ports_file = launch.ports_dir + "/" + "nats-server_" + std::to_string(pid_) + ".ports";
  Clock::time_point until = Clock::now() + kStartPatience;
  while (Clock::now() < until) {
    client_port_ = port_in(read_file_text(ports_file));
    if (client_port_ > 0) return;
    if (exited(pid_)) {
      pid_ = -1;
      throw std::runtime_error("nats-server ended at its start:\n" + tail_of(log_file));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill_now();
  throw std::runtime_error("nats-server did not come up:\n" + tail_of(log_file));
}

HubProcess::~HubProcess() { stop(); }

void HubProcess::kill_now() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  wait_exit(pid_, std::chrono::milliseconds(10000));
  pid_ = -1;
}

void HubProcess::freeze() {
  if (pid_ <= 0) return;
  kill(pid_, SIGSTOP);
  // The signal lands a moment later; stopped shows as state T.
  std::string stat_file = "/proc/" + std::to_string(pid_) + "/stat";
  Clock::time_point until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    std::string stat = read_file_text(stat_file);
    size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T') return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void HubProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (wait_exit(pid_, std::chrono::milliseconds(5000))) {
    pid_ = -1;
    return;
  }
  kill_now();
}

NatsHub::NatsHub(HubSettings settings) : settings_(std::move(settings)) { launch(); }

NatsHub::NatsHub(HubSettings settings, std::string server_name, int cluster_port, std::vector<int> route_ports)
    : settings_(std::move(settings)),
      server_name_(std::move(server_name)),
      cluster_port_(cluster_port),
      route_ports_(std::move(route_ports)) {
  launch();
}

NatsHub::~NatsHub() { process_.reset(); }

std::string NatsHub::url() const { return "nats://127.0.0.1:" + std::to_string(port_); }

pid_t NatsHub::pid() const { return process_ ? process_->pid() : -1; }

void NatsHub::write_config() const {
  std::ostringstream config;
  config << "listen: 127.0.0.1:" << port_ << "\n";
  if (!server_name_.empty()) config << "server_name: " << server_name_ << "\n";
  config << "jetstream { store_dir: \"" << folder_.file("store") << "\" }\n";
  if (!settings_.token.empty()) config << "authorization { token: \"" << settings_.token << "\" }\n";
  if (cluster_port_ > 0) {
    config << "cluster {\n  name: vorak-test\n  listen: 127.0.0.1:" << cluster_port_ << "\n  routes: [\n";
    for (int port : route_ports_) config << "    nats-route://127.0.0.1:" << port << "\n";
    config << "  ]\n}\n";
  }
  config << settings_.extra_config << "\n";
  folder_.write_text("hub.conf", config.str());
}

void NatsHub::launch() {
  write_config();
  HubLaunch launch;
  launch.args = {"-c", folder_.file("hub.conf"), "--ports_file_dir", folder_.path()};
  launch.ports_dir = folder_.path();
  launch.log_file = folder_.file("hub.log");
  process_ = std::make_unique<HubProcess>(launch);
  port_ = process_->client_port();
}

void NatsHub::kill_now() {
  if (process_) process_->kill_now();
  process_.reset();
}

void NatsHub::freeze() {
  if (process_) process_->freeze();
}

void NatsHub::stop() {
  if (process_) process_->stop();
  process_.reset();
}

void NatsHub::restart() {
  process_.reset();
  launch();
}

void NatsHub::wipe_store() {
  if (process_) throw std::runtime_error("the hub's store is wiped only while it is stopped");
  std::filesystem::remove_all(folder_.file("store"));
}

void NatsHub::copy_store(const std::string& folder) const {
  if (process_) throw std::runtime_error("the hub's store is copied only while it is stopped");
  std::filesystem::remove_all(folder);
  std::filesystem::copy(folder_.file("store"), folder, std::filesystem::copy_options::recursive);
}

void NatsHub::restore_store(const std::string& folder) {
  wipe_store();
  std::filesystem::copy(folder, folder_.file("store"), std::filesystem::copy_options::recursive);
}

NatsCluster::NatsCluster(HubSettings settings) : settings_(std::move(settings)) {
  std::vector<int> cluster_ports;
  for (int i = 0; i < 3; ++i) cluster_ports.push_back(free_loopback_port());
  for (int i = 0; i < 3; ++i) {
    hubs_.push_back(std::unique_ptr<NatsHub>(
        new NatsHub(settings_, "hub-" + std::to_string(i), cluster_ports[static_cast<size_t>(i)], cluster_ports)));
  }
  wait_ready();
}

std::vector<std::string> NatsCluster::urls() const {
  std::vector<std::string> urls;
  for (const auto& hub : hubs_) urls.push_back(hub->url());
  return urls;
}

void wait_jetstream(const std::vector<std::string>& urls, const std::string& token) {
  Clock::time_point until = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < until) {
    bool all = true;
    for (const std::string& url : urls) {
      if (!jetstream_answers(url, token)) all = false;
    }
    if (all) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("JetStream did not come up");
}

void NatsCluster::wait_ready() const {
  std::vector<std::string> running;
  for (const auto& hub : hubs_) {
    if (hub->running()) running.push_back(hub->url());
  }
  wait_jetstream(running, settings_.token);
}

int NatsCluster::index_of(const std::string& name) const {
  for (size_t i = 0; i < hubs_.size(); ++i) {
    if (hubs_[i]->server_name_ == name) return static_cast<int>(i);
  }
  return -1;
}

std::string NatsCluster::stream_leader(const std::string& stream) const {
  std::string leader;
  for (const auto& hub : hubs_) {
    if (!hub->running() || !leader.empty()) continue;
    natsOptions* options = nullptr;
    natsOptions_Create(&options);
    natsOptions_SetURL(options, hub->url().c_str());
    if (!settings_.token.empty()) natsOptions_SetToken(options, settings_.token.c_str());
    natsOptions_SetAllowReconnect(options, false);
    natsConnection* connection = nullptr;
    if (natsConnection_Connect(&connection, options) == NATS_OK) {
      jsCtx* js = nullptr;
      if (natsConnection_JetStream(&js, connection, nullptr) == NATS_OK) {
        jsStreamInfo* info = nullptr;
        if (js_GetStreamInfo(&info, js, stream.c_str(), nullptr, nullptr) == NATS_OK) {
          if (info->Cluster != nullptr && info->Cluster->Leader != nullptr) leader = info->Cluster->Leader;
          jsStreamInfo_Destroy(info);
        }
        jsCtx_Destroy(js);
      }
      natsConnection_Destroy(connection);
    }
    natsOptions_Destroy(options);
  }
  return leader;
}
