#include "e2e/club/schedule/fault_proxy.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeldMost = 1 << 16;  // bytes held for a slow reader before reading stops

int loopback_socket(int port, bool listening) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const auto* name = reinterpret_cast<const sockaddr*>(&address);
  const bool ok =
      listening ? bind(fd, name, sizeof address) == 0 && listen(fd, 64) == 0 : connect(fd, name, sizeof address) == 0;
  if (!ok) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// One connection through the proxy: the side that came in (0) and the
// side to the target (1), with the bytes read from one and not yet written
// to the other.
struct Relay {
  int fd[2] = {-1, -1};
  std::string to[2];      // to[k]: bytes waiting to be written to fd[k]
  bool silenced = false;  // a black hole passed over it: it ends when the cut does
  bool ended = false;
};

void end_relay(Relay& relay) {
  for (int& fd : relay.fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  relay.ended = true;
}

// Reads what fd[side] has; false when that side is gone.
bool read_side(Relay& relay, int side, bool discard) {
  char buffer[16384];
  ssize_t got = read(relay.fd[side], buffer, sizeof buffer);
  if (got == 0) return false;
  if (got < 0) return errno == EAGAIN || errno == EINTR;
  if (!discard && relay.fd[1 - side] >= 0) relay.to[1 - side].append(buffer, static_cast<size_t>(got));
  return true;
}

bool write_side(Relay& relay, int side) {
  std::string& waiting = relay.to[side];
  ssize_t put = send(relay.fd[side], waiting.data(), waiting.size(), MSG_NOSIGNAL);
  if (put < 0) return errno == EAGAIN || errno == EINTR;
  waiting.erase(0, static_cast<size_t>(put));
  return true;
}

}  // namespace

FaultProxy::FaultProxy(int target_port) : target_port_(target_port) {
  listener_ = loopback_socket(0, true);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (listener_ < 0 || wake_ < 0) throw std::runtime_error("cannot make a proxy on 127.0.0.1");
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

FaultProxy::~FaultProxy() {
  ending_ = true;
  ask_and_wait();
  thread_.join();
  close(listener_);
  close(wake_);
}

void FaultProxy::ask_and_wait() {
  const unsigned asked = ++asked_;
  const uint64_t one = 1;
  if (write(wake_, &one, sizeof one) != sizeof one) return;
  while (acted_.load() < asked) usleep(200);
}

void FaultProxy::cut(Cut how) {
  state_ = how;
  ask_and_wait();
}

void FaultProxy::restore() {
  state_ = Cut::kNone;
  ask_and_wait();
}

void FaultProxy::run() {
  std::list<Relay> relays;
  std::vector<pollfd> watched;
  std::vector<Relay*> owner;  // the relay of each watched descriptor past the first two
  std::vector<int> side_of;
  while (!ending_) {
    const Cut state = target_port_ == 0 ? Cut::kClosed : state_.load();
    for (Relay& relay : relays) {
      if (state == Cut::kSilent) relay.silenced = true;
      if (state == Cut::kClosed || (state == Cut::kNone && relay.silenced)) end_relay(relay);
    }
    relays.remove_if([](const Relay& relay) { return relay.ended; });
    acted_ = asked_.load();

    watched.assign({{wake_, POLLIN, 0}, {listener_, POLLIN, 0}});
    owner.clear();
    side_of.clear();
    for (Relay& relay : relays) {
      for (int side = 0; side < 2; ++side) {
        if (relay.fd[side] < 0) continue;
        short events = 0;
        if (relay.to[1 - side].size() < kHeldMost) events |= POLLIN;
        if (!relay.to[side].empty()) events |= POLLOUT;
        watched.push_back({relay.fd[side], events, 0});
        owner.push_back(&relay);
        side_of.push_back(side);
      }
    }
    if (poll(watched.data(), watched.size(), 1000) < 0) continue;
    if (watched[0].revents & POLLIN) {
      uint64_t count = 0;
      if (read(wake_, &count, sizeof count) < 0) count = 0;
    }
    if (watched[1].revents & POLLIN) {
      int came = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (came >= 0 && state == Cut::kClosed) {
        close(came);
      } else if (came >= 0) {
        Relay relay;
        relay.fd[0] = came;
        relay.silenced = state == Cut::kSilent;
        if (!relay.silenced) relay.fd[1] = loopback_socket(target_port_, false);
        if (!relay.silenced && relay.fd[1] < 0) {
          close(came);
        } else {
          relays.push_back(std::move(relay));
        }
      }
    }
    for (size_t i = 2; i < watched.size(); ++i) {
      Relay& relay = *owner[i - 2];
      const int side = side_of[i - 2];
      if (relay.ended || relay.fd[side] < 0) continue;
      const short got = watched[i].revents;
      bool alive = true;
      if (got & (POLLIN | POLLHUP | POLLERR)) alive = read_side(relay, side, state == Cut::kSilent);
      if (alive && (got & POLLOUT)) alive = write_side(relay, side);
      if (!alive) end_relay(relay);
    }
    relays.remove_if([](const Relay& relay) { return relay.ended; });
  }
  for (Relay& relay : relays) end_relay(relay);
  acted_ = asked_.load();
}
