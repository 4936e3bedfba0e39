// A slow rigctld for the tests: a TCP proxy on loopback in front of a real
// rigctld that passes every question on at once and holds every answer back
// for a while, as a rig behind a slow serial line or a far network would, or
// drips each answer out a byte at a time.
//
//   slow_rig_proxy RIGCTLD_PORT DELAY_MS [--log]
//
// It listens on a free loopback port and writes that port as the first line
// on its standard output. A line "MS" on its standard input sets a new delay
// for the answers that arrive from then on, a line "drip MS" passes each of
// their bytes on its own, MS after the one before ("drip 0": whole again);
// at the end of its standard input it ends. With --log, what the clients send goes to the standard error, one
// line a question.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// An answer waiting for its time.
struct HeldBytes {
  Clock::time_point due;
  std::string bytes;
};

// One client and its connection to the rigctld.
struct Pair {
  int client = -1;
  int upstream = -1;
  bool upstream_ended = false;  // the rigctld closed; end the client once all is delivered
  std::deque<HeldBytes> held;
};

int listen_on_loopback(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

int connect_to_loopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Writes all bytes; false when the peer is gone.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void log_questions(const char* data, size_t size) {
  std::string text(data, size);
  for (char& c : text)
    if (c == '\n') c = '|';
  std::fprintf(stderr, "slow_rig_proxy: %s\n", text.c_str());
}

void end_pair(Pair& pair) {
  if (pair.client >= 0) close(pair.client);
  if (pair.upstream >= 0) close(pair.upstream);
  pair.client = pair.upstream = -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: slow_rig_proxy RIGCTLD_PORT DELAY_MS [--log]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const int upstream_port = std::atoi(argv[1]);
  std::chrono::milliseconds delay(std::atoi(argv[2]));
  std::chrono::milliseconds drip(0);
  const bool log = argc > 3 && std::strcmp(argv[3], "--log") == 0;

  int port = 0;
  int listener = listen_on_loopback(&port);
  if (listener < 0) {
    std::perror("slow_rig_proxy: listen");
    return 1;
  }
  std::printf("%d\n", port);
  std::fflush(stdout);

  std::list<Pair> pairs;
  std::string control;  // a partial line of the standard input
  for (;;) {
    // The earliest held answer sets how long poll may sleep.
    int timeout_ms = -1;
    const Clock::time_point now = Clock::now();
    for (const Pair& pair : pairs)
      if (!pair.held.empty()) {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(pair.held.front().due - now).count() + 1;
        int ms = wait < 0 ? 0 : static_cast<int>(wait);
        if (timeout_ms < 0 || ms < timeout_ms) timeout_ms = ms;
      }

    std::vector<pollfd> fds;
    fds.push_back({listener, POLLIN, 0});
    fds.push_back({0, POLLIN, 0});
    for (const Pair& pair : pairs) {
      fds.push_back({pair.client, POLLIN, 0});
      fds.push_back({pair.upstream_ended ? -1 : pair.upstream, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), timeout_ms) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }

    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char buffer[64];
      ssize_t got = read(0, buffer, sizeof buffer);
      if (got <= 0) return 0;  // the test that started it is gone
      control.append(buffer, static_cast<size_t>(got));
      size_t end;
      while ((end = control.find('\n')) != std::string::npos) {
        const std::string line = control.substr(0, end);
        if (line.rfind("drip ", 0) == 0)
          drip = std::chrono::milliseconds(std::atoi(line.c_str() + 5));
        else
          delay = std::chrono::milliseconds(std::atoi(line.c_str()));
        control.erase(0, end + 1);
      }
    }

    size_t index = 2;
    for (Pair& pair : pairs) {
      const short client_events = fds[index++].revents;
      const short upstream_events = fds[index++].revents;
      char buffer[4096];
      if (client_events & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t got = read(pair.client, buffer, sizeof buffer);
        if (got <= 0 || !write_all(pair.upstream, buffer, static_cast<size_t>(got))) {
          end_pair(pair);
          continue;
        }
        if (log) log_questions(buffer, static_cast<size_t>(got));
      }
      if (upstream_events & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t got = read(pair.upstream, buffer, sizeof buffer);
        if (got <= 0) {
          pair.upstream_ended = true;
        } else if (drip.count() == 0) {
          pair.held.push_back({Clock::now() + delay, std::string(buffer, static_cast<size_t>(got))});
        } else {
          for (ssize_t i = 0; i < got; ++i) {
            const Clock::time_point due = pair.held.empty() ? Clock::now() + delay : pair.held.back().due + drip;
            pair.held.push_back({due, std::string(1, buffer[i])});
          }
        }
      }
      const Clock::time_point later = Clock::now();
      while (!pair.held.empty() && pair.held.front().due <= later) {
        if (!write_all(pair.client, pair.held.front().bytes.data(), pair.held.front().bytes.size())) break;
        pair.held.pop_front();
      }
      if (pair.upstream_ended && pair.held.empty()) end_pair(pair);
    }
    pairs.remove_if([](const Pair& pair) { return pair.client < 0; });
    // New clients last: the loop above went by the descriptors polled.
    if (fds[0].revents & POLLIN) {
      int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        int upstream = connect_to_loopback(upstream_port);
        if (upstream < 0) {
          close(client);  // no rigctld behind: the client sees its connection end
        } else {
          Pair pair;
          pair.client = client;
          pair.upstream = upstream;
          pairs.push_back(std::move(pair));
        }
      }
    }
  }
}
