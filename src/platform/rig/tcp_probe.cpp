#include "platform/rig/tcp_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;

RigProblem problem_of_errno(int error) {
  switch (error) {
    case ECONNREFUSED:
      return RigProblem::kRefused;
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
      return RigProblem::kNoAnswer;
    default:
      return RigProblem::kFailed;
  }
}

// One address: kNone, with the connected socket in fd, when it accepted
// before the deadline.
RigProblem connect_once(const addrinfo& address, Clock::time_point deadline, int stop_fd, int& connected) {
  int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) return RigProblem::kFailed;
  RigProblem result = RigProblem::kNone;
  if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      result = problem_of_errno(errno);
    } else {
      result = RigProblem::kNoAnswer;
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd waits[2] = {{fd, POLLOUT, 0}, {stop_fd, POLLIN, 0}};
        const int ready = poll(waits, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if (waits[1].revents != 0) {
          result = RigProblem::kFailed;
          break;
        }
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        result = error == 0 ? RigProblem::kNone : problem_of_errno(error);
        break;
      }
    }
  }
  if (result == RigProblem::kNone)
    connected = fd;
  else
    close(fd);
  return result;
}

}  // namespace

RigProblem connect_tcp(const std::string& host, const std::string& port, std::chrono::milliseconds timeout, int stop_fd,
                       int& connected) {
  connected = -1;
  const Clock::time_point deadline = Clock::now() + timeout;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  const int found = getaddrinfo(host.c_str(), port.c_str(), &hints, &addresses);
  if (found != 0)
    return found == EAI_NONAME || found == EAI_NODATA || found == EAI_AGAIN ? RigProblem::kUnknownHost
                                                                            : RigProblem::kFailed;
  // Like Hamlib, each address in turn; the first that accepts will do.
  RigProblem result = RigProblem::kFailed;
  for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
    result = connect_once(*address, deadline, stop_fd, connected);
    if (result == RigProblem::kNone || Clock::now() >= deadline) break;
  }
  freeaddrinfo(addresses);
  return result;
}

RigProblem probe_tcp(const std::string& host, const std::string& port, std::chrono::milliseconds timeout, int stop_fd) {
  int fd;
  const RigProblem result = connect_tcp(host, port, timeout, stop_fd, fd);
  if (fd >= 0) close(fd);
  return result;
}
