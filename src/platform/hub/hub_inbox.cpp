#include "platform/hub/hub_inbox.h"

#include <utility>

void HubInbox::add_delivery(HubDelivery delivery) {
  bool raise;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    raise = was_empty_locked();
    news_.deliveries.push_back(std::move(delivery));
  }
  if (raise) wake_.raise();
}

void HubInbox::add_ack(HubAck ack) {
  bool raise;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    raise = was_empty_locked();
    news_.acks.push_back(std::move(ack));
  }
  if (raise) wake_.raise();
}

void HubInbox::mark_link_changed() {
  bool raise;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    raise = was_empty_locked();
    news_.link_changed = true;
  }
  if (raise) wake_.raise();
}

HubNews HubInbox::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  HubNews taken = std::move(news_);
  news_ = HubNews();
  return taken;
}
