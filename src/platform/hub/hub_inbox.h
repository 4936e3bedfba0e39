// The news of the link on its way to the program: filled by the link's
// threads, taken by the program's thread. The wake signal is raised when the
// news stops being empty, so the program's key wait ends without polling and
// a flood of deliveries costs one wake, not one per message.
#pragma once

#include <mutex>

#include "platform/hub/hub_link.h"
#include "platform/wake_signal.h"

class HubInbox {
 public:
  explicit HubInbox(WakeSignal& wake) : wake_(wake) {}
  HubInbox(const HubInbox&) = delete;
  HubInbox& operator=(const HubInbox&) = delete;

  void add_delivery(HubDelivery delivery);
  void add_ack(HubAck ack);
  void mark_link_changed();
  // Everything so far; the inbox is empty after.
  HubNews take();

 private:
  // Called with the lock held: whether the news was empty before this change.
  bool was_empty_locked() const { return news_.empty(); }

  WakeSignal& wake_;
  std::mutex mutex_;
  HubNews news_;
};
