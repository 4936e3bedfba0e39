// The stream of a club's own hub, as --club-hub makes it: a stream the hub
// has is brought to the club's limits, and one that cannot be brought to
// them is refused with its reason rather than taken as it stands.
#include <gtest/gtest.h>
#include <nats/nats.h>

#include <string>

#include "platform/hub/hub_link.h"
#include "platform/hub/hub_subjects.h"
#include "platform/hub/nats_stream.h"
#include "support/nats_hub.h"

namespace {

constexpr uint64_t kClubLog = 0xC1AB;

// A connection to a hub with its JetStream context, closed at the end.
class HubClient {
 public:
  explicit HubClient(const std::string& url) {
    if (natsConnection_ConnectTo(&connection_, url.c_str()) != NATS_OK) connection_ = nullptr;
    if (connection_ != nullptr && natsConnection_JetStream(&js_, connection_, nullptr) != NATS_OK) js_ = nullptr;
  }
  ~HubClient() {
    if (js_ != nullptr) jsCtx_Destroy(js_);
    if (connection_ != nullptr) natsConnection_Destroy(connection_);
  }
  jsCtx* js() const { return js_; }

  // Makes the club's stream as someone else would: the log's subjects, no
  // limits, kept in `storage`.
  bool add_plain_stream(const HubConfig& config, jsStorageType storage) {
    const std::string subjects = log_subjects(config.subject_root);
    const char* subject_list[] = {subjects.c_str()};
    jsStreamConfig plain;
    jsStreamConfig_Init(&plain);
    plain.Name = config.stream.c_str();
    plain.Subjects = subject_list;
    plain.SubjectsLen = 1;
    plain.Storage = storage;
    jsStreamInfo* info = nullptr;
    const natsStatus status = js_AddStream(&info, js_, &plain, nullptr, nullptr);
    if (info != nullptr) jsStreamInfo_Destroy(info);
    return status == NATS_OK;
  }

  // The most bytes the hub's stream keeps now; -2 when it cannot be read.
  int64_t stream_max_bytes(const HubConfig& config) {
    jsStreamInfo* info = nullptr;
    if (js_GetStreamInfo(&info, js_, config.stream.c_str(), nullptr, nullptr) != NATS_OK) return -2;
    const int64_t most = info->Config->MaxBytes;
    jsStreamInfo_Destroy(info);
    return most;
  }

 private:
  natsConnection* connection_ = nullptr;
  jsCtx* js_ = nullptr;
};

TEST(ClubStream, AStreamTheHubHasIsBroughtToTheLimits) {
  NatsHub hub;
  HubClient client(hub.url());
  ASSERT_NE(nullptr, client.js());
  const HubConfig config;
  ASSERT_TRUE(client.add_plain_stream(config, js_FileStorage));
  const StreamCheck check = make_club_stream(client.js(), config, kClubLog);
  EXPECT_TRUE(check.ok()) << check.why.reason;
  EXPECT_EQ(kClubStreamBytes, client.stream_max_bytes(config));
}

TEST(ClubStream, AStreamThatCannotBeBroughtToTheLimitsIsRefused) {
  NatsHub hub;
  HubClient client(hub.url());
  ASSERT_NE(nullptr, client.js());
  const HubConfig config;
  // Kept in memory: the hub changes no stream's storage, so the update fails.
  ASSERT_TRUE(client.add_plain_stream(config, js_MemoryStorage));
  const StreamCheck check = make_club_stream(client.js(), config, kClubLog);
  EXPECT_FALSE(check.ok());
  EXPECT_NE(std::string::npos, check.why.reason.find("cannot bring the stream VORAK to its limits"))
      << check.why.reason;
  EXPECT_NE(kClubStreamBytes, client.stream_max_bytes(config));
}

}  // namespace
