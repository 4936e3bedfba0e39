// The receiver of the club log on its own, fed the stream's messages as the
// library hands them over: a sequence past the next one means a message went
// by unseen, and nothing after it is handed over until the link subscribes
// again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hub/hub_inbox.h"
#include "platform/hub/hub_link.h"
#include "platform/hub/nats_receiver.h"
#include "platform/wake_signal.h"

namespace {

TEST(StreamReceiver, AMessageThatWentByUnseenStopsTheHandingOver) {
  const struct {
    std::vector<uint64_t> fed;
    std::vector<uint64_t> handed_over;
    bool gap;
    const char* what;
  } kCases[] = {
      {{1, 2, 3}, {1, 2, 3}, false, "in order"},
      {{1, 2, 2, 3}, {1, 2, 3}, false, "one again after a reconnect"},
      {{5, 6}, {5, 6}, false, "the first one where the stream begins"},
      {{1, 2, 4, 5}, {1, 2}, true, "3 went by: neither 4 nor 5"},
      {{1, 3, 2, 3}, {1, 2, 3}, true, "2 late, then 3 again: in order"},
  };
  for (const auto& c : kCases) {
    WakeSignal wake;
    HubInbox inbox(wake);
    HubConfig config;
    int gaps_told = 0;
    StreamReceiver receiver(config, inbox, [&] { ++gaps_told; });
    for (uint64_t sequence : c.fed) {
      HubDelivery delivery;
      delivery.sequence = sequence;
      delivery.subject = "TENT-A";
      receiver.hand_over(delivery, true);
    }
    std::vector<uint64_t> handed;
    for (const HubDelivery& d : inbox.take().deliveries) handed.push_back(d.sequence);
    EXPECT_EQ(c.handed_over, handed) << c.what;
    EXPECT_EQ(c.gap, receiver.gap()) << c.what;
    EXPECT_EQ(c.gap ? 1 : 0, gaps_told) << c.what;
  }
}

}  // namespace
