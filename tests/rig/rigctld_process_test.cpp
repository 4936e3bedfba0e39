// The tests' own rigctld: a port that another server holds (another test's
// hub, say) is not taken for the rigctld's, though something answers there.
#include "support/rigctld_process.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// Another server on 127.0.0.1:port, taking every connection and ending it.
class OtherServer {
 public:
  explicit OtherServer(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    listening_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 16) == 0;
    if (listening_)
      taker_ = std::thread([this] {
        for (int client; (client = accept(fd_, nullptr, nullptr)) >= 0;) close(client);
      });
  }
  ~OtherServer() {
    shutdown(fd_, SHUT_RDWR);  // ends the accept
    if (taker_.joinable()) taker_.join();
    close(fd_);
  }
  bool listening() const { return listening_; }

 private:
  int fd_;
  bool listening_ = false;
  std::thread taker_;
};

TEST(RigctldProcess, APortAnotherServerHoldsIsNotTheRigctlds) {
  RigctldProcess rig;
  ASSERT_TRUE(rig.started());
  rig.kill();
  {
    OtherServer other(rig.port());
    ASSERT_TRUE(other.listening());
    // The rigctld cannot listen there and ends; the port answers all the same.
    EXPECT_FALSE(rig.start());
    EXPECT_FALSE(rig.started());
  }
  // Free again, the rigctld starts there.
  EXPECT_TRUE(rig.start());
  EXPECT_TRUE(rig.rigctl({"F", "7025000"}));
}

}  // namespace
