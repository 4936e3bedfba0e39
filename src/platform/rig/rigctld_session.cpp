#include "platform/rig/rigctld_session.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/rig/rigctld_protocol.h"
#include "platform/rig/tcp_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits until fd is ready for `events`, by the deadline; kNone when it is,
// kFailed when stop_fd became readable first.
RigProblem wait_ready(int fd, short events, Clock::time_point deadline, int stop_fd) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return RigProblem::kNoAnswer;
    pollfd waits[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
    const int ready = poll(waits, 2, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return RigProblem::kFailed;
    if (waits[1].revents != 0) return RigProblem::kFailed;
    if (waits[0].revents != 0) return RigProblem::kNone;
  }
}

// Writes all of the text by the deadline.
RigProblem send_all(int fd, const std::string& text, Clock::time_point deadline, int stop_fd) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t written = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += static_cast<size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      const RigProblem ready = wait_ready(fd, POLLOUT, deadline, stop_fd);
      if (ready != RigProblem::kNone) return ready;
    } else {
      return RigProblem::kLost;
    }
  }
  return RigProblem::kNone;
}

}  // namespace

RigctldSession::RigctldSession(const RigTarget& target, const RigLinkTiming& timing)
    : target_(target), timing_(timing) {}

RigctldSession::~RigctldSession() { close(); }

template <typename Complete>
RigProblem RigctldSession::exchange(const std::string& question, int stop_fd, std::vector<std::string>& lines,
                                    Complete complete) {
  const Clock::time_point deadline = Clock::now() + timing_.answer_timeout;
  lines.clear();
  pending_.clear();  // nothing of an earlier answer is left over: each exchange ends where its answer ends
  RigProblem problem = send_all(fd_, question, deadline, stop_fd);
  while (problem == RigProblem::kNone && !complete(lines)) {
    const size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      lines.push_back(pending_.substr(0, end));
      pending_.erase(0, end + 1);
      continue;
    }
    if (pending_.size() > kRigctldLongestLine) return RigProblem::kBadAnswer;
    // Waited for first: the answer is seldom there yet, and each call costs.
    problem = wait_ready(fd_, POLLIN, deadline, stop_fd);
    if (problem != RigProblem::kNone) break;
    char buffer[256];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got > 0)
      pending_.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || (errno != EAGAIN && errno != EINTR))
      problem = RigProblem::kLost;
  }
  return problem;
}

RigProblem RigctldSession::open(int stop_fd) {
  close();
  std::string host, port;
  if (!split_host_port(target_.port.empty() ? kRigctldDefaultAddress : target_.port, host, port))
    return RigProblem::kFailed;
  const RigProblem connected = connect_tcp(host, port, timing_.connect_timeout, stop_fd, fd_);
  if (connected != RigProblem::kNone) return connected;

  std::vector<std::string> lines;
  RigProblem problem =
      exchange(kRigctldVfoQuestion, stop_fd, lines, [](const std::vector<std::string>& got) { return !got.empty(); });
  // A daemon that ends the connection at once has not answered either.
  if (problem == RigProblem::kLost) problem = RigProblem::kNoAnswer;
  bool understood = false;
  if (problem == RigProblem::kNone) vfo_named_ = rigctld_wants_vfo(lines[0], understood);
  if (problem == RigProblem::kNone && !understood) problem = RigProblem::kBadAnswer;
  if (problem != RigProblem::kNone) close();
  return problem;
}

RigProblem RigctldSession::read(uint64_t& frequency_hertz, std::string& mode, int stop_fd) {
  if (fd_ < 0) return RigProblem::kFailed;
  std::vector<std::string> lines;
  RigctldAnswer answer;
  const RigProblem problem =
      exchange(rigctld_reading_question(vfo_named_), stop_fd, lines, [&answer](const std::vector<std::string>& got) {
        answer = parse_rigctld_answer(got);
        return answer.complete;
      });
  if (problem != RigProblem::kNone) return problem;
  if (answer.problem != RigProblem::kNone) return answer.problem;
  frequency_hertz = answer.frequency_hertz;
  mode = answer.mode;
  return RigProblem::kNone;
}

void RigctldSession::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.clear();
}
