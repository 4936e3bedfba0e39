#include "platform/hub/nats_presence.h"

#include <random>

#include "platform/hub/hub_buckets.h"
#include "platform/hub/hub_subjects.h"
#include "platform/hub/nats_trouble.h"

namespace {

constexpr size_t kInstanceBytes = 8;
constexpr size_t kMaxAnswers = 1000;  // a roll call counts no more, whatever answers
constexpr int kClaimAttempts = 3;

std::string random_instance() {
  std::random_device random;
  std::string bytes;
  for (size_t i = 0; i < kInstanceBytes; ++i) bytes.push_back(static_cast<char>(random() & 0xff));
  return hex_token(bytes);
}

std::string message_text(natsMsg* message) {
  const char* data = natsMsg_GetData(message);
  int length = natsMsg_GetDataLength(message);
  return data != nullptr && length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

bool valid_instance(const std::string& text) {
  if (text.size() != kInstanceBytes * 2) return false;
  return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string bucket_name(const HubConfig& config) { return config.stream + "_POSITIONS"; }

constexpr int32_t kMostNameValue = 1024;  // an instance is 16 hex digits; its headers count too
constexpr int64_t kMostNamesBytes = int64_t{1} << 20;

}  // namespace

Why make_names_bucket(jsCtx* js, const HubConfig& config) {
  const std::string name = bucket_name(config);
  kvStore* bucket = nullptr;
  natsStatus status = js_KeyValue(&bucket, js, name.c_str());
  if (status == NATS_NOT_FOUND) {
    kvConfig wanted;
    init_bucket(wanted, config, name);
    wanted.MaxValueSize = kMostNameValue;
    wanted.MaxBytes = kMostNamesBytes;
    status = js_CreateKeyValue(&bucket, js, &wanted);
  }
  if (bucket != nullptr) kvStore_Destroy(bucket);
  if (status != NATS_OK) return Why::because("cannot make the positions' names on the hub: " + nats_trouble(status));
  return {};
}

Presence::Presence(const HubConfig& config, std::function<void()> on_news)
    : config_(config),
      on_news_(std::move(on_news)),
      instance_(random_instance()),
      name_key_(hex_token(config.position)) {}

Presence::~Presence() { forget_connection(); }

void Presence::forget_connection() {
  if (bucket_ != nullptr) kvStore_Destroy(bucket_);
  bucket_ = nullptr;
  holds_name_ = false;
  name_subscribed_ = false;
}

Why Presence::bind_bucket(jsCtx* js) {
  if (bucket_ != nullptr) return {};
  std::string name = bucket_name(config_);
  natsStatus status = js_KeyValue(&bucket_, js, name.c_str());
  if (status == NATS_NOT_FOUND) {
    kvConfig wanted;
    init_bucket(wanted, config_, name);
    status = js_CreateKeyValue(&bucket_, js, &wanted);
    // Another position made it in the meantime.
    if (status != NATS_OK) status = js_KeyValue(&bucket_, js, name.c_str());
  }
  if (status != NATS_OK) {
    bucket_ = nullptr;
    return Why::because("cannot reach the positions' names on the hub: " + nats_trouble(status));
  }
  return {};
}

natsStatus Presence::ask_holder(natsConnection* connection, bool& answered) {
  answered = false;
  natsMsg* reply = nullptr;
  std::string subject = presence_name_subject(config_.subject_root, config_.position);
  natsStatus status = natsConnection_Request(&reply, connection, subject.c_str(), instance_.c_str(),
                                             static_cast<int>(instance_.size()), config_.presence_window.count());
  if (status == NATS_OK) {
    answered = true;
    natsMsg_Destroy(reply);
    return NATS_OK;
  }
  // Nobody listens on the name, or only a connection the hub still keeps
  // for a position that is gone: either way nobody holds it.
  if (status == NATS_NO_RESPONDERS || status == NATS_TIMEOUT) return NATS_OK;
  return status;
}

Presence::Claim Presence::claim(natsConnection* connection, jsCtx* js, SubscriptionSet& subscriptions, Why& why) {
  holds_name_ = false;
  name_subscribed_ = false;
  why = bind_bucket(js);
  if (!why.ok()) return Claim::kFailed;
  auto subscribe_name = [&]() -> bool {
    if (name_subscribed_) return true;
    natsSubscription* subscription = nullptr;
    std::string subject = presence_name_subject(config_.subject_root, config_.position);
    natsStatus status = natsConnection_Subscribe(&subscription, connection, subject.c_str(), on_name_question, this);
    if (status != NATS_OK || !subscriptions.add(subscription, config_.presence_pending)) {
      why = Why::because("cannot hold the position's name: " + nats_trouble(status));
      return false;
    }
    // The hub must know we answer before the key says we hold the name.
    natsConnection_FlushTimeout(connection, config_.ack_wait.count());
    name_subscribed_ = true;
    return true;
  };

  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    kvEntry* entry = nullptr;
    natsStatus status = kvStore_Get(&entry, bucket_, name_key_.c_str());
    if (status == NATS_NOT_FOUND) {
      if (!subscribe_name()) return Claim::kFailed;
      uint64_t revision = 0;
      status =
          kvStore_Create(&revision, bucket_, name_key_.c_str(), instance_.data(), static_cast<int>(instance_.size()));
      if (status == NATS_OK) {
        holds_name_ = true;
        return Claim::kHeld;
      }
      if (status == NATS_TIMEOUT || status == NATS_CONNECTION_CLOSED) break;
      continue;  // another position wrote the key first: look again
    }
    if (status != NATS_OK) {
      why = Why::because("cannot read the positions' names: " + nats_trouble(status));
      return Claim::kFailed;
    }
    uint64_t revision = kvEntry_Revision(entry);
    kvEntry_Destroy(entry);
    bool answered = false;
    status = ask_holder(connection, answered);
    if (status != NATS_OK) {
      why = Why::because("cannot ask who holds the name: " + nats_trouble(status));
      return Claim::kFailed;
    }
    if (answered) return Claim::kInUse;
    if (!subscribe_name()) return Claim::kFailed;
    status = kvStore_Update(&revision, bucket_, name_key_.c_str(), instance_.data(), static_cast<int>(instance_.size()),
                            revision);
    if (status == NATS_OK) {
      holds_name_ = true;
      return Claim::kHeld;
    }
    if (status == NATS_TIMEOUT || status == NATS_CONNECTION_CLOSED) break;
    // Another position took it over first: it answers on the next look.
  }
  why = Why::because("cannot take the position's name: the hub did not settle who holds it");
  return Claim::kFailed;
}

Why Presence::join(natsConnection* connection, SubscriptionSet& subscriptions) {
  if (answer_inbox_.empty()) {
    natsInbox* inbox = nullptr;
    if (natsInbox_Create(&inbox) != NATS_OK) return Why::because("cannot make an inbox for the roll call");
    // The roll call's answers come to an inbox of this position's own prefix.
    const std::string made = inbox;
    answer_inbox_ = inbox_prefix(config_.position) + made.substr(made.find('.'));
    natsInbox_Destroy(inbox);
  }
  struct Wanted {
    std::string subject;
    natsMsgHandler handler;
  };
  const Wanted wanted[] = {
      {presence_roll_subject(config_.subject_root), on_roll_call},
      {presence_news_subject(config_.subject_root), on_news_message},
      {answer_inbox_ + ".*", on_roll_answer},
  };
  for (const Wanted& one : wanted) {
    natsSubscription* subscription = nullptr;
    natsStatus status = natsConnection_Subscribe(&subscription, connection, one.subject.c_str(), one.handler, this);
    if (status != NATS_OK || !subscriptions.add(subscription, config_.presence_pending)) {
      return Why::because("cannot join the positions on the hub: " + nats_trouble(status));
    }
  }
  natsConnection_FlushTimeout(connection, config_.ack_wait.count());
  announce(connection);
  return {};
}

void Presence::announce(natsConnection* connection) {
  std::string subject = presence_news_subject(config_.subject_root);
  natsConnection_Publish(connection, subject.c_str(), instance_.data(), static_cast<int>(instance_.size()));
}

void Presence::begin_roll_call(natsConnection* connection) {
  uint64_t round;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    round = ++round_;
    answers_.clear();
  }
  std::string subject = presence_roll_subject(config_.subject_root);
  std::string reply = answer_inbox_ + "." + std::to_string(round);
  natsConnection_PublishRequest(connection, subject.c_str(), reply.c_str(), instance_.data(),
                                static_cast<int>(instance_.size()));
}

int Presence::end_roll_call() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++round_;  // late answers count for nothing
  return static_cast<int>(answers_.size());
}

void Presence::leave(natsConnection* connection) {
  if (holds_name_ && bucket_ != nullptr) {
    // Only our own key goes: a position that took the name over keeps it.
    kvEntry* entry = nullptr;
    if (kvStore_Get(&entry, bucket_, name_key_.c_str()) == NATS_OK) {
      const char* value = static_cast<const char*>(kvEntry_Value(entry));
      int length = kvEntry_ValueLen(entry);
      if (value != nullptr && std::string(value, static_cast<size_t>(length)) == instance_) {
        kvStore_Delete(bucket_, name_key_.c_str());
      }
      kvEntry_Destroy(entry);
    }
    holds_name_ = false;
  }
  announce(connection);
  natsConnection_FlushTimeout(connection, config_.ack_wait.count());
}

void Presence::on_name_question(natsConnection* connection, natsSubscription*, natsMsg* message, void* closure) {
  auto* presence = static_cast<Presence*>(closure);
  const char* reply = natsMsg_GetReply(message);
  // Our own question while we take the name is not an answer.
  if (reply != nullptr && *reply != '\0' && message_text(message) != presence->instance_) {
    natsConnection_Publish(connection, reply, presence->instance_.data(), static_cast<int>(presence->instance_.size()));
  }
  natsMsg_Destroy(message);
}

void Presence::on_roll_call(natsConnection* connection, natsSubscription*, natsMsg* message, void* closure) {
  auto* presence = static_cast<Presence*>(closure);
  const char* reply = natsMsg_GetReply(message);
  if (reply != nullptr && *reply != '\0') {
    natsConnection_Publish(connection, reply, presence->instance_.data(), static_cast<int>(presence->instance_.size()));
  }
  natsMsg_Destroy(message);
}

void Presence::on_roll_answer(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  auto* presence = static_cast<Presence*>(closure);
  std::string subject = natsMsg_GetSubject(message);
  std::string answer = message_text(message);
  natsMsg_Destroy(message);
  size_t dot = subject.rfind('.');
  if (dot == std::string::npos || !valid_instance(answer)) return;
  std::lock_guard<std::mutex> lock(presence->mutex_);
  if (subject.substr(dot + 1) != std::to_string(presence->round_)) return;
  if (presence->answers_.size() < kMaxAnswers) presence->answers_.insert(answer);
}

void Presence::on_news_message(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  auto* presence = static_cast<Presence*>(closure);
  bool from_another = message_text(message) != presence->instance_;
  natsMsg_Destroy(message);
  if (from_another) presence->on_news_();
}
