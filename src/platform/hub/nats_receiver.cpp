#include "platform/hub/nats_receiver.h"

#include <algorithm>

#include "platform/hub/hub_subjects.h"
#include "platform/hub/nats_trouble.h"

namespace {

constexpr size_t kClockMemory = 64;  // sequences kept for matching a change with its delivery
constexpr size_t kRecentKept = 64;   // messages handed over whose places the link checks after trouble

void remember(std::deque<std::pair<uint64_t, int64_t>>& memory, uint64_t sequence, int64_t ns) {
  memory.emplace_back(sequence, ns);
  if (memory.size() > kClockMemory) memory.pop_front();
}

// Finds and removes the entry of `sequence`.
bool recall(std::deque<std::pair<uint64_t, int64_t>>& memory, uint64_t sequence, int64_t& ns) {
  auto it = std::find_if(memory.begin(), memory.end(), [&](const auto& entry) { return entry.first == sequence; });
  if (it == memory.end()) return false;
  ns = it->second;
  memory.erase(it);
  return true;
}

}  // namespace

StreamReceiver::StreamReceiver(const HubConfig& config, HubInbox& inbox, std::function<void()> on_gap)
    : config_(config), inbox_(inbox), on_gap_(std::move(on_gap)) {}

void StreamReceiver::resume_after(uint64_t sequence, uint64_t reception) {
  std::lock_guard<std::mutex> lock(mutex_);
  through_ = sequence;
  reception_ = reception;
  recent_.clear();
}

Why StreamReceiver::subscribe(jsCtx* js, SubscriptionSet& subscriptions) {
  jsSubOptions options;
  jsSubOptions_Init(&options);
  options.Stream = config_.stream.c_str();
  options.Ordered = true;
  options.Config.Heartbeat = static_cast<int64_t>(config_.heartbeat.count()) * 1000000;
  uint64_t after;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    after = through_;
    gap_ = false;
    fresh_ = true;
  }
  if (after == 0) {
    options.Config.DeliverPolicy = js_DeliverAll;
  } else {
    options.Config.DeliverPolicy = js_DeliverByStartSequence;
    options.Config.OptStartSeq = after + 1;
  }
  natsSubscription* subscription = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  std::string subjects = log_subjects(config_.subject_root);
  natsStatus status = js_Subscribe(&subscription, js, subjects.c_str(), on_message, this, nullptr, &options, &code);
  if (status != NATS_OK) return Why::because("cannot receive the club log: " + nats_trouble(status));
  // Beyond the limits the library drops a message; the ordered consumer sees
  // the gap and starts again after the last one handed over.
  if (!subscriptions.add(subscription, config_.stream_pending))
    return Why::because("cannot receive the club log: the subscription closed");
  return {};
}

uint64_t StreamReceiver::received_through() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return through_;
}

std::vector<std::pair<uint64_t, std::string>> StreamReceiver::recent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {recent_.begin(), recent_.end()};
}

bool StreamReceiver::gap() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return gap_;
}

uint64_t StreamReceiver::refused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refused_;
}

void StreamReceiver::note_own_change(uint64_t sequence, int64_t local_ns) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t hub_ns = 0;
  if (recall(recent_hub_times_, sequence, hub_ns)) {
    clock_known_ = true;
    clock_offset_ns_ = hub_ns - local_ns;
  } else if (sequence > through_) {
    remember(own_changes_, sequence, local_ns);
  }
}

bool StreamReceiver::clock_offset(int64_t& offset_ms) const {
  std::lock_guard<std::mutex> lock(mutex_);
  offset_ms = clock_offset_ns_ / 1000000;
  return clock_known_;
}

void StreamReceiver::on_message(natsConnection*, natsSubscription* subscription, natsMsg* message, void* closure) {
  static_cast<StreamReceiver*>(closure)->receive(subscription, message);
  natsMsg_Destroy(message);
}

void StreamReceiver::compare_clocks_locked(uint64_t sequence, int64_t hub_ns) {
  int64_t local_ns = 0;
  if (recall(own_changes_, sequence, local_ns)) {
    clock_known_ = true;
    clock_offset_ns_ = hub_ns - local_ns;
  } else {
    remember(recent_hub_times_, sequence, hub_ns);
  }
}

void StreamReceiver::receive(natsSubscription* subscription, natsMsg* message) {
  // Something before this message was dropped: handing this one over would
  // pass the dropped one by for good.
  int64_t dropped = 0;
  if (natsSubscription_GetDropped(subscription, &dropped) == NATS_OK && dropped > 0) {
    bool first = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      first = !gap_;
      gap_ = true;
    }
    if (first) on_gap_();
    return;
  }
  jsMsgMetaData* meta = nullptr;
  if (natsMsg_GetMetaData(&meta, message) != NATS_OK) {
    // Not a message of the stream (the ordered consumer hands over only
    // those); without its sequence it cannot be placed.
    std::lock_guard<std::mutex> lock(mutex_);
    ++refused_;
    return;
  }
  HubDelivery delivery;
  delivery.sequence = meta->Sequence.Stream;
  delivery.hub_time_ns = meta->Timestamp;
  jsMsgMetaData_Destroy(meta);
  const char* subject = natsMsg_GetSubject(message);
  delivery.subject = log_tail(config_.subject_root, subject != nullptr ? subject : "");
  const int length = natsMsg_GetDataLength(message);
  bool fits = !delivery.subject.empty() && length >= 0 && static_cast<size_t>(length) <= config_.max_message_bytes;
  if (fits) {
    const char* id = nullptr;
    if (natsMsgHeader_Get(message, "Nats-Msg-Id", &id) == NATS_OK && id != nullptr) delivery.change_id = id;
    const char* data = natsMsg_GetData(message);
    if (data != nullptr) delivery.data.assign(data, data + length);
  }
  hand_over(std::move(delivery), fits);
}

void StreamReceiver::hand_over(HubDelivery delivery, bool fits) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A consumer made again after a reconnect may begin with what we have.
  if (delivery.sequence <= through_) return;
  // Nothing is ever taken out of the stream, so a sequence past the next one
  // means a message went by unseen (the library's ordered consumer made
  // again from the wrong place): nothing more is handed over until the link
  // subscribes again after the last one handed over. The first message of a
  // subscription begins where the stream holds one.
  if (!fresh_ && delivery.sequence != through_ + 1) {
    const bool first = !gap_;
    gap_ = true;
    lock.unlock();
    if (first) on_gap_();
    return;
  }
  fresh_ = false;
  through_ = delivery.sequence;
  delivery.reception = reception_;
  recent_.emplace_back(delivery.sequence, delivery.change_id);
  if (recent_.size() > kRecentKept) recent_.pop_front();
  if (!fits) {
    ++refused_;
    return;
  }
  compare_clocks_locked(delivery.sequence, delivery.hub_time_ns);
  // Under the lock, so deliveries of two subscriptions keep the stream's order.
  inbox_.add_delivery(std::move(delivery));
}
