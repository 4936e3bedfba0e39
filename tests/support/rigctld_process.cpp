#include "support/rigctld_process.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// How long a rigctld may take to listen after it started.
constexpr auto kStartTime = std::chrono::seconds(5);

ChildProcess::Options proxy_options(int rigctld_port, int delay_ms) {
  ChildProcess::Options options;
  options.argv = {SLOW_RIG_PROXY_BIN, std::to_string(rigctld_port), std::to_string(delay_ms)};
  options.pipes = true;
  return options;
}

}  // namespace

RigctldProcess::RigctldProcess() {
  // Another program may take the free port before rigctld does: a few tries.
  for (int attempt = 0; attempt < 5 && !started(); ++attempt) start_on(free_loopback_port());
}

RigctldProcess::~RigctldProcess() { kill(); }

std::string RigctldProcess::address() const { return "127.0.0.1:" + std::to_string(port_); }

void RigctldProcess::kill() { process_.reset(); }

bool RigctldProcess::start() {
  kill();
  return start_on(port_);
}

bool RigctldProcess::start_on(int port) {
  if (port <= 0) return false;
  ChildProcess::Options options;
  options.argv = {RIGCTLD_BIN, "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port)};
  auto process = std::make_unique<ChildProcess>(options);
  const auto deadline = std::chrono::steady_clock::now() + kStartTime;
  while (process->running() && std::chrono::steady_clock::now() < deadline) {
    // Its own listener: another program on the port answers too, until the
    // rigctld finds the port taken and ends.
    if (loopback_port_answers(port) && process_listens_on(process->pid(), port)) {
      port_ = port;
      process_ = std::move(process);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool RigctldProcess::rigctl(const std::vector<std::string>& commands) const {
  std::vector<std::string> argv = {RIGCTL_BIN, "-m", "2", "-r", address()};
  argv.insert(argv.end(), commands.begin(), commands.end());
  return ChildProcess::run(argv, 10000) == 0;
}

SlowRigProxy::SlowRigProxy(int rigctld_port, int delay_ms) : process_(proxy_options(rigctld_port, delay_ms)) {
  port_ = std::atoi(process_.read_line(5000).c_str());
}

std::string SlowRigProxy::address() const { return "127.0.0.1:" + std::to_string(port_); }

void SlowRigProxy::set_delay(int delay_ms) { process_.write_text(std::to_string(delay_ms) + "\n"); }

void SlowRigProxy::set_drip(int byte_ms) { process_.write_text("drip " + std::to_string(byte_ms) + "\n"); }
