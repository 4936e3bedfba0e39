// The board's server in-process, spoken to over plain sockets on 127.0.0.1:
// what it answers, that nothing but GET and HEAD is taken, and that many
// event streams each get every new state, and let go when their page goes.
#include "board/board_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace {

constexpr int kPatienceMs = 15000;

void send_request(int fd, const std::string& method, const std::string& path) {
  const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
}

// Reads from `fd` into `got` until it holds `wanted` or the connection ends.
bool read_until(int fd, std::string& got, const std::string& wanted) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (got.find(wanted) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

std::string whole_answer(int port, const std::string& method, const std::string& path) {
  const int fd = connect_loopback(port);
  if (fd < 0) return "";
  send_request(fd, method, path);
  std::string got;
  read_until(fd, got, "\x01never");
  close(fd);
  return got;
}

double cpu_seconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

TEST(BoardServer, AnswersReadsAndRefusesEveryOtherMethod) {
  BoardServer server;
  ASSERT_TRUE(server.start("127.0.0.1", 0).ok());
  server.publish("{\"claimed\":42}");
  struct Case {
    const char* method;
    const char* path;
    const char* status;
    const char* body_has;
  };
  const Case cases[] = {
      {"GET", "/", "200 OK", "<!DOCTYPE html>"},        {"GET", "/board.js", "200 OK", "EventSource"},
      {"GET", "/board.css", "200 OK", "text/css"},      {"GET", "/state", "200 OK", "{\"claimed\":42}"},
      {"HEAD", "/state", "200 OK", "application/json"}, {"GET", "/../etc/passwd", "404", "no such page"},
      {"GET", "/nothing", "404", "no such page"},       {"POST", "/state", "405", "Allow: GET, HEAD"},
      {"PUT", "/", "405", "the board only shows"},      {"DELETE", "/events", "405", "the board only shows"},
  };
  for (const Case& c : cases) {
    const std::string answer = whole_answer(server.port(), c.method, c.path);
    EXPECT_NE(answer.find(c.status), std::string::npos) << c.method << " " << c.path << "\n" << answer;
    EXPECT_NE(answer.find(c.body_has), std::string::npos) << c.method << " " << c.path << "\n" << answer;
    EXPECT_NE(answer.find("Content-Security-Policy: default-src 'none'"), std::string::npos) << c.path;
  }
}

TEST(BoardServer, ManyEventStreamsEachGetEveryStateAndGoneOnesAreLetGo) {
  constexpr int kStreams = 200;
  constexpr int kStates = 20;
  BoardServer server;
  ASSERT_TRUE(server.start("127.0.0.1", 0).ok());
  server.publish("{\"n\":0}");
  std::vector<int> streams;
  std::vector<std::string> got(kStreams);
  for (int i = 0; i < kStreams; ++i) {
    streams.push_back(connect_loopback(server.port()));
    ASSERT_GE(streams.back(), 0);
    send_request(streams.back(), "GET", "/events");
  }
  for (int i = 0; i < kStreams; ++i) ASSERT_TRUE(read_until(streams[i], got[i], "data: {\"n\":0}\n\n")) << i;
  const double before = cpu_seconds();
  const auto started = std::chrono::steady_clock::now();
  for (int n = 1; n <= kStates; ++n) {
    server.publish("{\"n\":" + std::to_string(n) + "}");
    const std::string wanted = "data: {\"n\":" + std::to_string(n) + "}\n\n";
    for (int i = 0; i < kStreams; ++i) ASSERT_TRUE(read_until(streams[i], got[i], wanted)) << i << " " << n;
  }
  const double spent = cpu_seconds() - before;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d states to %d event streams: %.3f s of CPU (server and readers together) in %.3f s\n", kStates,
              kStreams, spent, wall);
  // A sane bound only: far below one core-second per state.
  EXPECT_LT(spent, kStates * 0.5);

  // Pages that go away: their streams end at the next state at the latest.
  for (int i = 0; i < kStreams / 2; ++i) close(streams[i]);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  int n = kStates;
  while (server.streams() > kStreams / 2 && std::chrono::steady_clock::now() < end) {
    server.publish("{\"n\":" + std::to_string(++n) + "}");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(server.streams(), static_cast<size_t>(kStreams / 2));
  for (int i = kStreams / 2; i < kStreams; ++i) close(streams[i]);
}

}  // namespace
