#include "platform/hub/nats_club_watcher.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/hub/hub_inbox.h"
#include "platform/hub/hub_subjects.h"
#include "platform/hub/nats_connect_options.h"
#include "platform/hub/nats_receiver.h"
#include "platform/hub/nats_subscriptions.h"
#include "platform/hub/nats_trouble.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPatience{3000};  // for the library to let go of a handler
// Between askings of the positions' names: a position that quits says so at
// once; one killed is found gone at the next asking.
constexpr std::chrono::milliseconds kAskEvery{5000};

int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct NatsClubWatcher::Core {
  Core(HubConfig given, WakeSignal& wake)
      : config(std::move(given)), inbox(wake), receiver(config, inbox, [this] { note_gap(); }) {}

  void run();
  bool connect();
  Why subscribe();
  void ask_positions();
  void resubscribe();
  void note_gap();
  void close();
  static void on_disconnected(natsConnection* connection, void* closure);
  static void on_reconnected(natsConnection* connection, void* closure);
  static void on_closed(natsConnection* connection, void* closure);
  static void on_presence_news(natsConnection* connection, natsSubscription* subscription, natsMsg* message,
                               void* closure);
  void set_reason_locked(const std::string& text) {
    if (reason == text) return;
    reason = text;
    inbox.mark_link_changed();
  }

  const HubConfig config;
  HubInbox inbox;
  StreamReceiver receiver;

  mutable std::mutex mutex;  // guards what follows, up to the worker's own
  std::condition_variable wake_worker;
  bool stop = false;
  bool connected = false;
  bool closed = false;
  bool ask_now = true;
  int64_t unheard_since = now_seconds();
  std::string server;
  std::string reason;
  std::set<std::string> names;
  std::set<std::string> answering;
  bool asked = false;

  // The worker's own.
  natsConnection* connection = nullptr;
  jsCtx* js = nullptr;
  bool subscribed = false;
  SubscriptionSet stream_subscriptions;
  SubscriptionSet news_subscriptions;
  bool abandoned = false;
  std::thread worker;
};

void NatsClubWatcher::Core::on_disconnected(natsConnection*, void* closure) {
  auto* core = static_cast<Core*>(closure);
  std::lock_guard<std::mutex> lock(core->mutex);
  if (core->connected) core->unheard_since = now_seconds();
  core->connected = false;
  core->set_reason_locked("the hub is lost; trying again");
  core->inbox.mark_link_changed();
}

void NatsClubWatcher::Core::on_reconnected(natsConnection* connection, void* closure) {
  auto* core = static_cast<Core*>(closure);
  char url[256] = "";
  natsConnection_GetConnectedUrl(connection, url, sizeof url);
  std::lock_guard<std::mutex> lock(core->mutex);
  core->connected = true;
  core->server = url;
  core->ask_now = true;
  core->set_reason_locked("");
  core->inbox.mark_link_changed();
  core->wake_worker.notify_one();
}

void NatsClubWatcher::Core::on_closed(natsConnection*, void* closure) {
  auto* core = static_cast<Core*>(closure);
  std::lock_guard<std::mutex> lock(core->mutex);
  core->closed = true;
  core->wake_worker.notify_all();
}

void NatsClubWatcher::Core::on_presence_news(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  natsMsg_Destroy(message);
  auto* core = static_cast<Core*>(closure);
  std::lock_guard<std::mutex> lock(core->mutex);
  core->ask_now = true;
  core->wake_worker.notify_one();
}

bool NatsClubWatcher::Core::connect() {
  natsOptions* options = nullptr;
  if (natsOptions_Create(&options) != NATS_OK) return false;
  // Replies come to inboxes of the watcher's own name, which a club's own hub
  // lets it hear (and lets the positions answer in).
  const std::string inboxes = inbox_prefix(config.user.empty() ? "board" : config.user);
  natsStatus status = set_hub_connection(options, config, "vorak-board", inboxes);
  if (status == NATS_OK) status = natsOptions_SetDisconnectedCB(options, on_disconnected, this);
  if (status == NATS_OK) status = natsOptions_SetReconnectedCB(options, on_reconnected, this);
  if (status == NATS_OK) status = natsOptions_SetClosedCB(options, on_closed, this);
  if (status == NATS_OK && !config.ca_file.empty())
    status = natsOptions_LoadCATrustedCertificates(options, config.ca_file.c_str());
  natsConnection* made = nullptr;
  if (status == NATS_OK) status = natsConnection_Connect(&made, options);
  std::string trouble = status == NATS_OK ? "" : "cannot reach the hub: " + nats_trouble(status);
  natsOptions_Destroy(options);
  std::lock_guard<std::mutex> lock(mutex);
  if (status != NATS_OK) {
    if (made != nullptr) natsConnection_Destroy(made);
    set_reason_locked(trouble);
    return false;
  }
  connection = made;
  char url[256] = "";
  natsConnection_GetConnectedUrl(made, url, sizeof url);
  server = url;
  connected = true;
  inbox.mark_link_changed();
  return true;
}

Why NatsClubWatcher::Core::subscribe() {
  if (js == nullptr) {
    jsOptions options;
    jsOptions_Init(&options);
    options.Wait = config.ack_wait.count();
    if (natsConnection_JetStream(&js, connection, &options) != NATS_OK) {
      js = nullptr;
      return Why::because("the hub link has no memory");
    }
  }
  if (Why why = receiver.subscribe(js, stream_subscriptions); !why.ok()) return why;
  natsSubscription* news = nullptr;
  const std::string subject = presence_news_subject(config.subject_root);
  if (natsConnection_Subscribe(&news, connection, subject.c_str(), on_presence_news, this) != NATS_OK ||
      !news_subscriptions.add(news, config.presence_pending))
    return Why::because("cannot hear the positions come and go");
  return {};
}

// A message was dropped beyond the pending limits: the stream is taken again
// after the last message handed over, so nothing of the club log is skipped.
void NatsClubWatcher::Core::resubscribe() {
  if (!stream_subscriptions.close_all(kPatience)) abandoned = true;
  const Why why = abandoned ? Why::because("the hub link is stuck") : receiver.subscribe(js, stream_subscriptions);
  std::lock_guard<std::mutex> lock(mutex);
  set_reason_locked(why.reason);
  if (!why.ok()) subscribed = false;
}

void NatsClubWatcher::Core::note_gap() {
  std::lock_guard<std::mutex> lock(mutex);
  wake_worker.notify_one();
}

void NatsClubWatcher::Core::ask_positions() {
  std::set<std::string> asking;
  {
    std::lock_guard<std::mutex> lock(mutex);
    asking = names;
    ask_now = false;
  }
  std::set<std::string> answered;
  for (const std::string& name : asking) {
    natsMsg* reply = nullptr;
    const std::string subject = presence_name_subject(config.subject_root, name);
    natsStatus status =
        natsConnection_Request(&reply, connection, subject.c_str(), "board", 5, config.presence_window.count());
    if (status == NATS_OK) {
      answered.insert(name);
      natsMsg_Destroy(reply);
    } else if (status != NATS_NO_RESPONDERS && status != NATS_TIMEOUT) {
      return;  // the hub is gone in the middle: nothing learned
    }
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (answered != answering || !asked) inbox.mark_link_changed();
  answering = answered;
  asked = true;
}

void NatsClubWatcher::Core::run() {
  Clock::time_point next_ask = Clock::now();
  while (true) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stop) return;
    }
    bool waited = false;
    if (connection == nullptr) {
      if (!connect()) waited = true;
    } else if (!subscribed) {
      const Why why = subscribe();
      std::lock_guard<std::mutex> lock(mutex);
      set_reason_locked(why.reason);
      if (why.ok()) {
        subscribed = true;
        inbox.mark_link_changed();
      } else {
        waited = true;
      }
    } else if (receiver.gap()) {
      resubscribe();
    } else {
      bool ask;
      {
        std::lock_guard<std::mutex> lock(mutex);
        ask = connected && (ask_now || Clock::now() >= next_ask);
      }
      if (ask) {
        ask_positions();
        next_ask = Clock::now() + kAskEvery;
      }
      std::unique_lock<std::mutex> lock(mutex);
      wake_worker.wait_until(lock, next_ask, [this] { return stop || (ask_now && connected) || receiver.gap(); });
      continue;
    }
    if (waited) {
      std::unique_lock<std::mutex> lock(mutex);
      wake_worker.wait_for(lock, config.retry_wait * 2, [this] { return stop; });
    }
  }
}

void NatsClubWatcher::Core::close() {
  if (connection == nullptr) return;
  if (js != nullptr) jsCtx_Destroy(js);
  js = nullptr;
  natsConnection_Close(connection);
  if (!stream_subscriptions.let_go_after_close(kPatience)) abandoned = true;
  if (!news_subscriptions.let_go_after_close(kPatience)) abandoned = true;
  {
    std::unique_lock<std::mutex> lock(mutex);
    if (!wake_worker.wait_for(lock, kPatience, [this] { return closed; })) abandoned = true;
  }
  if (!abandoned) natsConnection_Destroy(connection);
  connection = nullptr;
}

NatsClubWatcher::NatsClubWatcher(HubConfig config, WakeSignal& wake) : core_(new Core(std::move(config), wake)) {}

NatsClubWatcher::~NatsClubWatcher() {
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->stop = true;
    core_->wake_worker.notify_all();
  }
  if (core_->worker.joinable()) core_->worker.join();
  core_->close();
  if (!core_->abandoned) delete core_;
}

void NatsClubWatcher::start() {
  core_->worker = std::thread([core = core_] { core->run(); });
}

void NatsClubWatcher::watch(const std::set<std::string>& names) {
  std::lock_guard<std::mutex> lock(core_->mutex);
  if (names == core_->names) return;
  core_->names = names;
  core_->ask_now = true;
  core_->wake_worker.notify_one();
}

HubNews NatsClubWatcher::take_news() { return core_->inbox.take(); }

WatcherStatus NatsClubWatcher::status() const {
  WatcherStatus status;
  std::lock_guard<std::mutex> lock(core_->mutex);
  status.reached = core_->connected && core_->subscribed;
  status.unheard_since = core_->unheard_since;
  status.server = core_->server;
  status.reason = core_->reason;
  status.answering = core_->answering;
  status.asked = core_->asked;
  status.received_through = core_->receiver.received_through();
  return status;
}
