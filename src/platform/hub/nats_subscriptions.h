// Asynchronous subscriptions whose handlers point into the link: closed all
// together, and only let go once the library says that no handler runs any
// more, so nothing calls into a link that is gone.
#pragma once

#include <nats/nats.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/hub/hub_link.h"

class SubscriptionSet {
 public:
  SubscriptionSet() = default;
  SubscriptionSet(const SubscriptionSet&) = delete;
  SubscriptionSet& operator=(const SubscriptionSet&) = delete;
  ~SubscriptionSet();

  // Takes a fresh subscription in, with at most `limits` waiting for its
  // handler. False (and the subscription let go) when the library would not
  // tell us of its end or take the limits.
  bool add(natsSubscription* subscription, PendingLimits limits);
  // Unsubscribes every one (a consumer made for it goes too) and waits for
  // the last handler to return. False when one did not end within `patience`:
  // the handlers' objects must then be kept alive.
  bool close_all(std::chrono::milliseconds patience);
  // The same for subscriptions that their closed connection ended: waits
  // without unsubscribing. (Unsubscribing an ordered consumer while the
  // library makes it again after a reconnect reads freed memory in libnats
  // 3.4.1; a consumer left behind is removed by the hub once unused.)
  bool let_go_after_close(std::chrono::milliseconds patience);
  bool empty() const { return subscriptions_.empty(); }
  // Messages the library dropped over the limits, in every subscription the
  // set ever held. Safe from any thread.
  uint64_t dropped() const;

 private:
  static void on_complete(void* closure);
  bool wait_and_destroy(std::chrono::milliseconds patience);

  std::vector<natsSubscription*> subscriptions_;  // changed under the lock, read by the worker
  mutable std::mutex mutex_;
  uint64_t dropped_before_ = 0;  // by the subscriptions let go
  std::condition_variable ended_;
  int running_ = 0;  // subscriptions whose last handler has not returned
};
