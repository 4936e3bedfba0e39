// Receives the club log: an ordered consumer of the stream from after the
// last sequence handed over, each message checked and put in the inbox in
// stream order, none twice. The library's ordered consumer starts again by
// itself after a reconnect or a gap, from after the last message it gave us;
// a new subscription (a new connection) starts after the last one handed over.
// A message the library dropped beyond the pending limits leaves a gap that
// the ordered consumer does not see, and so does one it passed by when it
// made its consumer again: from then on nothing is handed over until the
// link subscribes again, after the last message handed over.
#pragma once

#include <nats/nats.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/why.h"
#include "platform/hub/hub_inbox.h"
#include "platform/hub/hub_link.h"
#include "platform/hub/nats_subscriptions.h"

class StreamReceiver {
 public:
  // `on_gap` is called (on the library's thread) when a message was dropped.
  StreamReceiver(const HubConfig& config, HubInbox& inbox, std::function<void()> on_gap);

  // Where to begin before the first subscription: after this sequence.
  // Deliveries carry `reception` from then on.
  void resume_after(uint64_t sequence, uint64_t reception = 0);
  // Subscribes on `js`; the subscription joins `subscriptions`. Ok, or why not.
  Why subscribe(jsCtx* js, SubscriptionSet& subscriptions);

  uint64_t received_through() const;
  // The places and message ids of the last messages handed over since the
  // link began receiving from where it does now, oldest first: what the
  // stream should still hold there.
  std::vector<std::pair<uint64_t, std::string>> recent() const;
  // A message was dropped since the last subscribe: subscribe again.
  bool gap() const;
  uint64_t refused() const;

  // Places one message of the stream, read from its message (`fits`: its
  // subject and size are a change's): handed over when it is the next one,
  // refused and counted when it does not fit, a gap when one went by.
  void hand_over(HubDelivery delivery, bool fits);

  // This position's own change, acknowledged as `sequence` after being sent
  // at `local_ns` (the middle of send and acknowledgement, our clock): when
  // its delivery shows the hub's time, the two clocks are compared.
  void note_own_change(uint64_t sequence, int64_t local_ns);
  // The hub's clock minus ours, in ms; false while not measured.
  bool clock_offset(int64_t& offset_ms) const;

 private:
  static void on_message(natsConnection* connection, natsSubscription* subscription, natsMsg* message, void* closure);
  void receive(natsSubscription* subscription, natsMsg* message);
  void compare_clocks_locked(uint64_t sequence, int64_t hub_ns);

  const HubConfig& config_;
  HubInbox& inbox_;
  const std::function<void()> on_gap_;
  mutable std::mutex mutex_;
  bool gap_ = false;      // a message dropped or gone by: nothing more is handed over
  bool fresh_ = true;     // nothing handed over since the last subscribe
  uint64_t through_ = 0;  // last sequence handed over
  uint64_t refused_ = 0;  // messages skipped as malformed
  uint64_t reception_ = 0;
  std::deque<std::pair<uint64_t, std::string>> recent_;  // recent() of the messages handed over
  // Recent deliveries' hub times and own changes awaiting theirs, for the clock.
  std::deque<std::pair<uint64_t, int64_t>> recent_hub_times_;
  std::deque<std::pair<uint64_t, int64_t>> own_changes_;
  bool clock_known_ = false;
  int64_t clock_offset_ns_ = 0;
};
