#include "support/club_own_hub.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "e2e/pty_terminal.h"

namespace {

constexpr int kPatienceMs = 30000;
constexpr int kAttempts = 3;

}  // namespace

ClubOwnHub::ClubOwnHub(const std::string& program, const std::string& positions) : program_(program), port_(0) {
  // A port found free may be taken by another suite before the hub binds
  // it: then the folder is set up again on another.
  for (int attempt = 1;; ++attempt) {
    port_ = free_loopback_port();
    const PlainRun setup = run_without_terminal(
        program_,
        {"--club-setup", folder_.path(), "--positions", positions, "--listen", "127.0.0.1:" + std::to_string(port_)},
        folder_.path());
    if (setup.exit_status != 0) throw std::runtime_error("--club-setup: " + setup.err);
    said_ = setup.out;
    if (run() || attempt == kAttempts) return;
  }
}

bool ClubOwnHub::run() {
  runner_ = std::make_unique<ChildProcess>(
      ChildProcess::Options{{program_, "--club-hub", folder_.path()}, true, folder_.file("hub.log")});
  // "The hub runs (pid N) at ADDRESS:PORT with the club log's stream."
  const std::string line = runner_->read_line(kPatienceMs);
  const size_t pid = line.find("(pid ");
  if (line.find("The hub runs") != std::string::npos && pid != std::string::npos) {
    server_ = static_cast<pid_t>(std::atoi(line.c_str() + pid + 5));
    return true;
  }
  stop();
  std::ifstream in(folder_.file("hub.log"));
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (log.find("address already in use") != std::string::npos) return false;
  throw std::runtime_error("--club-hub: '" + line + "'\n" + log);
}

ClubOwnHub::~ClubOwnHub() { stop(); }

void ClubOwnHub::stop() {
  if (!runner_) return;
  kill(runner_->pid(), SIGTERM);
  if (server_ > 0) kill(server_, SIGCONT);  // a frozen hub must take its SIGTERM
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (runner_->running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  runner_.reset();
  server_ = -1;
}

void ClubOwnHub::wipe_store() {
  if (runner_) throw std::runtime_error("the hub's store is wiped only while it is stopped");
  std::filesystem::remove_all(folder_.file("store"));
}

void ClubOwnHub::restart() {
  if (!runner_ && !run()) throw std::runtime_error("--club-hub: the port " + std::to_string(port_) + " is taken");
}

void ClubOwnHub::freeze() {
  if (server_ > 0) kill(server_, SIGSTOP);
}

void ClubOwnHub::kill_now() {
  if (server_ > 0) kill(server_, SIGKILL);
  server_ = -1;
}
