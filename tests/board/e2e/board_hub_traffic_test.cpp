// What the board sends to the hub: read requests only. A spy on the hub
// sees every subject published while only the board runs; none of them
// writes the club log, makes or changes a stream, or claims a name.
#include <gtest/gtest.h>
#include <nats/nats.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "e2e/club/club_position.h"
#include "support/child_process.h"
#include "support/club_own_hub.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kToken = "vorak-b0a4d001";

// Every subject published on the hub from its start on.
class HubSpy {
 public:
  explicit HubSpy(const std::string& url) {
    natsOptions* options = nullptr;
    natsOptions_Create(&options);
    natsOptions_SetURL(options, url.c_str());
    natsOptions_SetToken(options, kToken);
    EXPECT_EQ(NATS_OK, natsConnection_Connect(&connection_, options));
    natsOptions_Destroy(options);
    EXPECT_EQ(NATS_OK, natsConnection_Subscribe(&subscription_, connection_, ">", on_message, this));
    natsConnection_Flush(connection_);
  }
  ~HubSpy() {
    natsSubscription_Unsubscribe(subscription_);
    natsSubscription_Destroy(subscription_);
    natsConnection_Destroy(connection_);
  }
  std::set<std::string> subjects() {
    std::lock_guard<std::mutex> lock(mutex_);
    return subjects_;
  }
  bool saw_prefix(const std::string& prefix) {
    for (const std::string& subject : subjects())
      if (subject.rfind(prefix, 0) == 0) return true;
    return false;
  }

 private:
  static void on_message(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
    auto* spy = static_cast<HubSpy*>(closure);
    // A message the stream delivers to a consumer's inbox carries its own
    // subject and an acknowledgement subject: it is no one's publish.
    const char* reply = natsMsg_GetReply(message);
    const bool delivered = reply != nullptr && std::string(reply).rfind("$JS.ACK.", 0) == 0;
    std::lock_guard<std::mutex> lock(spy->mutex_);
    if (!delivered) spy->subjects_.insert(natsMsg_GetSubject(message));
    natsMsg_Destroy(message);
  }
  natsConnection* connection_ = nullptr;
  natsSubscription* subscription_ = nullptr;
  std::mutex mutex_;
  std::set<std::string> subjects_;
};

// The board's /state from its page's address ("http://127.0.0.1:PORT/"),
// empty when it does not answer.
std::string board_state(const std::string& address) {
  const size_t colon = address.rfind(':');
  const int fd = connect_loopback(std::atoi(address.c_str() + colon + 1));
  if (fd < 0) return "";
  const std::string request = "GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string got;
  if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, kClubPatienceMs) > 0) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return got;
}

// The page's address that the board prints when it serves.
std::string page_address(ChildProcess& board) {
  const std::string said = board.read_line(kClubPatienceMs);
  const size_t at = said.find("http://");
  if (at == std::string::npos) return "";
  const size_t end = said.find_first_of(" \n", at);
  return said.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// On a club's own hub the watchers' secret is all the board needs: it reads
// the club log and hears who is there, under permissions that let it write
// nothing of the club log.
TEST(BoardHubTraffic, TheWatchersSecretReadsAClubsOwnHub) {
  ClubOwnHub hub(VORAK_BIN, "ALPHA");
  Club club;
  ClubPosition& a = club.add({"ALPHA", hub.url(), hub.secret("ALPHA")});
  ASSERT_TRUE(a.start()) << a.screen();
  ASSERT_TRUE(a.log({"W1AW", "1B", "GA"}));
  ChildProcess board(
      {{BOARD_BIN, "--hub", hub.url(), "--hub-secret", hub.secret("board"), "--listen", "127.0.0.1:0"}, true, ""});
  const std::string address = page_address(board);
  ASSERT_NE("", address);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClubPatienceMs);
  std::string state;
  const auto shows_all = [&] {
    return state.find("W1AW") != std::string::npos && state.find("\"link\":\"reached\"") != std::string::npos;
  };
  while (!shows_all() && std::chrono::steady_clock::now() < end) {
    state = board_state(address);
    if (!shows_all()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(shows_all()) << state;
  ASSERT_TRUE(a.quit());
}

TEST(BoardHubTraffic, TheBoardOnlyReadsTheStreamAndAsksAfterNames) {
  NatsHub hub(HubSettings{kToken, ""});
  TempFolder folder;
  const std::string secret = folder.file("hub.secret");
  write_secret_file(secret, kToken);
  {
    // A position makes the stream, logs one contact and goes.
    Club club;
    ClubPosition& a = club.add({"ALPHA", hub.url(), secret});
    ASSERT_TRUE(a.start()) << a.screen();
    ASSERT_TRUE(a.log({"W1AW", "1B", "GA"}));
    ASSERT_TRUE(a.quit());
  }
  HubSpy spy(hub.url());
  ChildProcess board({{BOARD_BIN, "--hub", hub.url(), "--hub-secret", secret, "--listen", "127.0.0.1:0"}, true, ""});
  ASSERT_NE(board.read_line(kClubPatienceMs).find("http://"), std::string::npos);
  // It asks after ALPHA only once the stream brought ALPHA's contact.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClubPatienceMs);
  while (!spy.saw_prefix("vorak.presence.name.") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(spy.saw_prefix("vorak.presence.name.")) << testing::PrintToString(spy.subjects());

  // What reading the stream through an ordered consumer and asking after
  // names takes: the consumer's own requests, flow control, inboxes; and
  // the hub's own advisories of them.
  const char* const allowed[] = {"$JS.API.CONSUMER.CREATE.VORAK",
                                 "$JS.API.CONSUMER.DELETE.VORAK",
                                 "$JS.API.STREAM.NAMES",
                                 "$JS.API.STREAM.INFO.VORAK",
                                 "$JS.FC.",
                                 "$JS.ACK.VORAK.",
                                 "_INBOX.",
                                 "_INBOX_VORAK.",
                                 "vorak.presence.name.",
                                 "$JS.EVENT.ADVISORY."};
  for (const std::string& subject : spy.subjects()) {
    bool fits = false;
    for (const char* prefix : allowed) fits = fits || subject.rfind(prefix, 0) == 0;
    EXPECT_TRUE(fits) << "the board sent on " << subject;
  }
  EXPECT_FALSE(spy.saw_prefix("vorak.log.")) << "the board wrote the club log";
  EXPECT_FALSE(spy.saw_prefix("$KV.")) << "the board took a name";
}

}  // namespace
