#include "support/child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The inodes of the sockets that listen on the port, from a table of
// /proc/net (tcp or tcp6): "sl local_address rem_address st ... inode".
std::set<std::string> listening_inodes(const char* table, int port) {
  std::set<std::string> inodes;
  std::ifstream lines(table);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    const size_t colon = local.rfind(':');
    if (state != "0A" || colon == std::string::npos) continue;  // 0A: listening
    if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) inodes.insert(inode);
  }
  return inodes;
}

int milliseconds_until(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
  int to_child[2] = {-1, -1}, from_child[2] = {-1, -1};
  if (options.pipes && (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0)) return;
  std::vector<char*> argv;
  for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string error_file = options.error_file.empty() ? "/dev/null" : options.error_file;

  pid_ = fork();
  if (pid_ == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    int error_fd = open(error_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(options.pipes ? to_child[0] : null_fd, 0);
    dup2(options.pipes ? from_child[1] : null_fd, 1);
    dup2(error_fd >= 0 ? error_fd : null_fd, 2);
    // A signal mask or ignored signal of the test must not reach the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    close_range(3, ~0U, 0);            // no socket of the test stays open in the program
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that crashes leaves no daemon behind
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (options.pipes) {
    close(to_child[0]);
    close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
  }
}

ChildProcess::~ChildProcess() {
  kill_and_reap();
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
}

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void ChildProcess::kill_and_reap() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::string ChildProcess::read_line(int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    if (output_ < 0) return "";
    pollfd wait = {output_, POLLIN, 0};
    if (poll(&wait, 1, milliseconds_until(deadline)) <= 0) return "";
    char buffer[256];
    ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return "";
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

bool ChildProcess::write_text(const std::string& text) {
  if (input_ < 0) return false;
  return write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

int ChildProcess::run(const std::vector<std::string>& argv, int timeout_ms) {
  ChildProcess child(Options{argv, false, ""});
  if (!child.started()) return -1;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    int status;
    if (waitpid(child.pid_, &status, WNOHANG) == child.pid_) {
      child.pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

int free_loopback_port() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

int connect_loopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

bool loopback_port_answers(int port) {
  const int fd = connect_loopback(port);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

bool process_listens_on(pid_t pid, int port) {
  std::set<std::string> inodes = listening_inodes("/proc/net/tcp", port);
  const std::set<std::string> six = listening_inodes("/proc/net/tcp6", port);
  inodes.insert(six.begin(), six.end());
  for (const std::string& inode : inodes) {
    // Any descriptor of the process that is that socket.
    const std::string target = "socket:[" + inode + "]";
    for (int fd = 0; fd < 1024; ++fd) {
      char link[64];
      std::snprintf(link, sizeof link, "/proc/%d/fd/%d", static_cast<int>(pid), fd);
      char points_to[64];
      const ssize_t length = readlink(link, points_to, sizeof points_to - 1);
      if (length > 0 && std::string(points_to, static_cast<size_t>(length)) == target) return true;
    }
  }
  return false;
}
