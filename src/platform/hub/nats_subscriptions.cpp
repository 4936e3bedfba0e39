#include "platform/hub/nats_subscriptions.h"

SubscriptionSet::~SubscriptionSet() { wait_and_destroy(std::chrono::milliseconds(5000)); }

bool SubscriptionSet::add(natsSubscription* subscription) {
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
  subscriptions_.push_back(subscription);
  return true;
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
  for (natsSubscription* subscription : subscriptions_) natsSubscription_Destroy(subscription);
  subscriptions_.clear();
  return true;
}

void SubscriptionSet::on_complete(void* closure) {
  auto* set = static_cast<SubscriptionSet*>(closure);
  std::lock_guard<std::mutex> lock(set->mutex_);
  --set->running_;
  set->ended_.notify_all();
}
