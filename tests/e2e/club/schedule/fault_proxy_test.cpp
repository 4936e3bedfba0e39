// The proxy the fault schedule cuts: bytes pass both ways until it is cut;
// cut closed, its connections end and new ones end at once; cut silent,
// nothing passes and nothing ends; restored, bytes pass on new connections.
#include "e2e/club/schedule/fault_proxy.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

int tcp_socket() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

int connect_to(int port) {
  int fd = tcp_socket();
  sockaddr_in address = loopback(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// What arrives within the time: the bytes, "" for none, "(end)" for the end.
std::string read_within(int fd, int timeout_ms) {
  pollfd watched{fd, POLLIN, 0};
  if (poll(&watched, 1, timeout_ms) <= 0) return "";
  char buffer[256];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "(end)";
}

// The target: a listener on a port of 127.0.0.1 whose connections the test
// accepts itself.
struct Target {
  Target() {
    listener = tcp_socket();
    sockaddr_in address = loopback(0);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 8);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~Target() { close(listener); }
  int accept_within(int timeout_ms) const {
    pollfd watched{listener, POLLIN, 0};
    return poll(&watched, 1, timeout_ms) > 0 ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  }
  int listener = -1;
  int port = 0;
};

bool send_text(int fd, const std::string& text) {
  return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

TEST(FaultProxy, PassesUntilCutAndAgainWhenRestored) {
  Target target;
  FaultProxy proxy(target.port);
  const int client = connect_to(proxy.port());
  ASSERT_GE(client, 0);
  const int server = target.accept_within(5000);
  ASSERT_GE(server, 0);
  ASSERT_TRUE(send_text(client, "PING\r\n"));
  EXPECT_EQ("PING\r\n", read_within(server, 5000));
  ASSERT_TRUE(send_text(server, "PONG\r\n"));
  EXPECT_EQ("PONG\r\n", read_within(client, 5000));

  proxy.cut(FaultProxy::Cut::kSilent);
  send_text(client, "lost");
  send_text(server, "lost too");
  EXPECT_EQ("", read_within(server, 300)) << "nothing passes a black hole";
  EXPECT_EQ("", read_within(client, 300)) << "and nothing ends";

  proxy.cut(FaultProxy::Cut::kClosed);
  EXPECT_EQ("(end)", read_within(client, 5000));
  EXPECT_EQ("(end)", read_within(server, 5000));
  const int refused = connect_to(proxy.port());
  ASSERT_GE(refused, 0);
  EXPECT_EQ("(end)", read_within(refused, 5000)) << "a new connection ends at once";
  EXPECT_EQ(-1, target.accept_within(300)) << "and never reaches the target";

  proxy.restore();
  const int again = connect_to(proxy.port());
  const int reached = target.accept_within(5000);
  ASSERT_GE(reached, 0);
  ASSERT_TRUE(send_text(again, "SUB x 1\r\n"));
  EXPECT_EQ("SUB x 1\r\n", read_within(reached, 5000));
  for (int fd : {client, server, refused, again, reached}) close(fd);
}

}  // namespace
