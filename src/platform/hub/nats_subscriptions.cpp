#include "platform/hub/nats_subscriptions.h"

namespace {

uint64_t dropped_by(natsSubscription* subscription) {
  int64_t count = 0;
  if (natsSubscription_GetDropped(subscription, &count) != NATS_OK || count < 0) return 0;
  return static_cast<uint64_t>(count);
}

}  // namespace

SubscriptionSet::~SubscriptionSet() { wait_and_destroy(std::chrono::milliseconds(5000)); }

bool SubscriptionSet::add(natsSubscription* subscription, PendingLimits limits) {
  if (natsSubscription_SetPendingLimits(subscription, limits.messages, limits.bytes) != NATS_OK) {
    natsSubscription_Unsubscribe(subscription);
    natsSubscription_Destroy(subscription);
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++running_;
  }
  if (natsSubscription_SetOnCompleteCB(subscription, on_complete, this) != NATS_OK) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --running_;
    }
    natsSubscription_Unsubscribe(subscription);
    natsSubscription_Destroy(subscription);
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  subscriptions_.push_back(subscription);
  return true;
}

uint64_t SubscriptionSet::dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  uint64_t total = dropped_before_;
  for (natsSubscription* subscription : subscriptions_) total += dropped_by(subscription);
  return total;
}

bool SubscriptionSet::close_all(std::chrono::milliseconds patience) {
  for (natsSubscription* subscription : subscriptions_) natsSubscription_Unsubscribe(subscription);
  return wait_and_destroy(patience);
}

bool SubscriptionSet::let_go_after_close(std::chrono::milliseconds patience) { return wait_and_destroy(patience); }

bool SubscriptionSet::wait_and_destroy(std::chrono::milliseconds patience) {
  bool ended;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    ended = ended_.wait_for(lock, patience, [this] { return running_ == 0; });
  }
  if (!ended) return false;
  std::vector<natsSubscription*> ended_ones;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (natsSubscription* subscription : subscriptions_) dropped_before_ += dropped_by(subscription);
    ended_ones.swap(subscriptions_);
  }
  for (natsSubscription* subscription : ended_ones) natsSubscription_Destroy(subscription);
  return true;
}

void SubscriptionSet::on_complete(void* closure) {
  auto* set = static_cast<SubscriptionSet*>(closure);
  std::lock_guard<std::mutex> lock(set->mutex_);
  --set->running_;
  set->ended_.notify_all();
}
