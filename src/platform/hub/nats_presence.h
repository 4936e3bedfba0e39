// Which positions are on the hub, and who holds a name.
//
// A name is held through a key of a JetStream key-value bucket (one key per
// name, written with compare-and-set, so two positions that start at once
// cannot both take it) together with a subscription on the name's own
// subject, through which the holder answers. A key whose holder no longer
// answers (killed with SIGKILL, the hub drops its subscription at once) is
// taken over; a holder that answers keeps the name. The count of positions is
// a roll call: every position answers on the roll subject, and the answers
// that come within the presence window are counted. A position that joins or
// leaves says so on the news subject, and every position then calls the roll.
#pragma once

#include <nats/nats.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "base/why.h"
#include "platform/hub/hub_link.h"
#include "platform/hub/nats_subscriptions.h"

// Makes the positions' names' bucket (the set-up's identity does, on a
// club's own hub), small and with room for one holder per name; an existing
// one is no error. Ok when it is there, else why not.
Why make_names_bucket(jsCtx* js, const HubConfig& config);

class Presence {
 public:
  enum class Claim { kHeld, kInUse, kFailed };

  // `on_news` is called on a library thread when another position came or went.
  Presence(const HubConfig& config, std::function<void()> on_news);
  ~Presence();
  Presence(const Presence&) = delete;
  Presence& operator=(const Presence&) = delete;

  // Takes this position's name on the hub for this connection; the name's
  // subscription joins `subscriptions`. `why` says why when kFailed.
  Claim claim(natsConnection* connection, jsCtx* js, SubscriptionSet& subscriptions, Why& why);
  // Answers roll calls and hears the others from now on, and tells them;
  // ok, or why not.
  Why join(natsConnection* connection, SubscriptionSet& subscriptions);
  // Tells the others that this position is (again) on the hub.
  void announce(natsConnection* connection);
  // Calls the roll; answers gather until end_roll_call(), which counts them.
  void begin_roll_call(natsConnection* connection);
  int end_roll_call();
  // Gives the name back and tells the others; after the subscriptions closed.
  void leave(natsConnection* connection);
  // Lets go of what belongs to the connection that ends.
  void forget_connection();

  const std::string& instance() const { return instance_; }

 private:
  static void on_name_question(natsConnection* connection, natsSubscription* subscription, natsMsg* message,
                               void* closure);
  static void on_roll_call(natsConnection* connection, natsSubscription* subscription, natsMsg* message, void* closure);
  static void on_roll_answer(natsConnection* connection, natsSubscription* subscription, natsMsg* message,
                             void* closure);
  static void on_news_message(natsConnection* connection, natsSubscription* subscription, natsMsg* message,
                              void* closure);
  // Whether another position answers to our name now.
  natsStatus ask_holder(natsConnection* connection, bool& answered);
  // The names' bucket, found or made; ok, or why not.
  Why bind_bucket(jsCtx* js);

  const HubConfig& config_;
  std::function<void()> on_news_;
  const std::string instance_;  // this run of the link, random
  const std::string name_key_;  // the name as a key and subject token
  kvStore* bucket_ = nullptr;
  bool holds_name_ = false;
  bool name_subscribed_ = false;
  std::string answer_inbox_;

  std::mutex mutex_;               // guards the roll call below
  uint64_t round_ = 0;             // the roll call being answered
  std::set<std::string> answers_;  // instances that answered it
};
