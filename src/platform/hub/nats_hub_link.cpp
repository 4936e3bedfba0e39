#include "platform/hub/nats_hub_link.h"

#include <nats/nats.h>
#include <time.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/hub/hub_inbox.h"
#include "platform/hub/hub_subjects.h"
#include "platform/hub/hub_urls.h"
#include "platform/hub/nats_club_values.h"
#include "platform/hub/nats_connect_options.h"
#include "platform/hub/nats_presence.h"
#include "platform/hub/nats_receiver.h"
#include "platform/hub/nats_stream.h"
#include "platform/hub/nats_subscriptions.h"
#include "platform/hub/nats_trouble.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// How long the end of the link waits for the library to let go.
constexpr Milliseconds kPatience{5000};
// Changes sent at once before their acknowledgements are awaited.
constexpr size_t kMostInFlight = 4096;
// Roll calls soon after a reconnect: the others come back one by one.
constexpr int kRollCallsAfterReconnect = 3;
constexpr Milliseconds kQuickRollCall{1500};

// What the hub answered to one change of a batch.
struct BatchAnswer {
  bool answered = false;
  natsStatus status = NATS_OK;
  jsErrCode code = static_cast<jsErrCode>(0);
  uint64_t sequence = 0;
  bool duplicate = false;
  int64_t answered_ns = 0;  // our clock
  std::string trouble;
};

// A change waiting for the hub's acknowledgement.
struct Outgoing {
  uint64_t ticket;
  std::string subject;  // the whole subject
  std::string change_id;
  std::vector<uint8_t> data;
};

int64_t wall_clock_ns() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The operator's words for the hub refusing our secret. The library may
// have put its own last words over the hub's by then.
std::string refusal(const char* text) {
  std::string hub_words = text != nullptr ? text : "";
  // "Authentication Violation: Authorization Violation": the hub's words are last.
  size_t last_words = hub_words.rfind(": ");
  if (last_words != std::string::npos) hub_words = hub_words.substr(last_words + 2);
  if (hub_words.find("uthoriz") == std::string::npos && hub_words.find("uthentic") == std::string::npos) {
    hub_words = "Authorization Violation";
  }
  return "the hub refused the secret (" + hub_words + ")";
}

// The worker's next step, in the order they are taken.
enum class Step {
  kNone,
  kDropConnection,
  kConnect,
  kBackAgain,
  kSetUp,
  kCheckStream,
  kReceiveAgain,
  kResubscribe,
  kEndRollCall,
  kRollCall,
  kPublish
};

uint64_t random_identity() {
  std::random_device device;
  uint64_t identity = 0;
  while (identity == 0) identity = (uint64_t{device()} << 32) ^ device();
  return identity;
}

}  // namespace

struct NatsHubLink::Core {
  Core(HubConfig hub_config, WakeSignal& wake)
      : config(std::move(hub_config)),
        inbox(wake),
        receiver(config, inbox, [this] { note_gap(); }),
        presence(config, [this] { note_news(); }),
        values(config, wake) {}

  // The worker's loop and its steps.
  void run();
  Step next_step_locked(Clock::time_point now, Clock::time_point& deadline);
  void connect();
  void drop_connection(bool leaving);
  void set_up();
  void check_stream();
  // Whether the stream still holds, at the places the receiver handed over
  // lately, the messages it handed over; the first that holds another makes
  // the stream one that lost changes from there.
  void check_recent();
  void receive_again();
  // Takes the stream's facts; with the lock held.
  // `received_before`: what the receiver had handed over before the stream
  // was read (what came after is newer than the reading).
  void note_stream_locked(const StreamCheck& stream, uint64_t received_before);
  uint64_t identity_to_make();
  void publish_batch();
  void publish_alone(const Outgoing& change);
  void answer_batch_locked(const std::vector<Outgoing>& batch);
  void roll_call();
  void end_roll_call();
  void back_again();
  void resubscribe();

  // Called on the library's threads.
  static void on_connected(natsConnection* connection, void* closure);
  static void on_disconnected(natsConnection* connection, void* closure);
  static void on_reconnected(natsConnection* connection, void* closure);
  static void on_closed(natsConnection* connection, void* closure);
  static void on_error(natsConnection* connection, natsSubscription* subscription, natsStatus error, void* closure);
  static void on_publish_answer(jsCtx* js, natsMsg* message, jsPubAck* ack, jsPubAckErr* error, void* closure);
  void note_news();
  void note_gap();

  // Changes the reason and tells the program; with the lock held.
  void set_reason_locked(const std::string& text);
  void set_reach_locked(HubReach value);
  natsOptions* make_options(std::string& error);

  const HubConfig config;
  HubInbox inbox;
  StreamReceiver receiver;
  Presence presence;
  ClubValues values;

  mutable std::mutex mutex;  // guards everything from here to the worker's own
  std::condition_variable wake_worker;
  bool started = false;
  bool stopping = false;
  bool connected = false;    // the connection is up now
  bool reconnected = false;  // it came back since the worker last looked
  bool closed = false;       // the library gave the connection up
  bool refused = false;      // the hub refused the secret on this connection
  bool news = false;         // another position came or went
  bool ready = false;
  bool name_in_use = false;
  bool stream_lost = false;  // a change found no stream: make it again first
  HubReach reach = HubReach::kConnecting;
  std::string reason;
  std::string server;
  int positions = 0;
  int stream_replicas = 0;
  int64_t stream_created_ns = 0;
  uint64_t stream_last_sequence = 0;
  std::deque<Outgoing> ahead;  // send_ahead()'s, before every one of outgoing
  std::deque<Outgoing> outgoing;
  uint64_t next_ticket = 1;
  std::unordered_map<std::string, std::vector<size_t>> batch_index;  // change id -> its places in the batch in flight
  std::vector<BatchAnswer> batch_answers;
  // The club log and the stream.
  uint64_t club_identity = 0;      // followed; 0: the stream's is taken
  uint64_t proposed_identity = 0;  // names a stream made here while none is followed
  int64_t known_created = 0;       // when the stream followed was made
  uint64_t stream_identity = 0;
  uint64_t stream_checks = 0;
  uint64_t stream_kept = 0;
  bool other_club = false;
  bool lost_changes = false;
  bool check_needed = false;    // read the stream's facts again (a reconnect, a change that found no stream)
  bool recent_doubted = false;  // after trouble: check_recent() at the next look at the stream
  // send_ahead() healed the stream: what the receiver handed over came from
  // the stream before, until receive_again() takes this one afresh.
  bool healed_unreceived = false;
  bool receive_needed = false;
  uint64_t receive_after = 0;
  uint64_t receptions = 0;  // receive_again()'s asked for
  Clock::time_point next_check{};
  int quick_rolls = 0;
  bool roll_open = false;
  Clock::time_point next_connect{};
  Clock::time_point next_setup{};
  Clock::time_point next_publish{};
  Clock::time_point next_roll{};
  Clock::time_point roll_ends{};

  // The worker's own.
  natsConnection* connection = nullptr;
  jsCtx* js = nullptr;
  SubscriptionSet stream_subscriptions;    // the ordered consumer
  SubscriptionSet presence_subscriptions;  // the name, the roll call, the news
  bool abandoned = false;                  // the library kept a handler running: never free this
  std::thread worker;
};

void NatsHubLink::Core::set_reason_locked(const std::string& text) {
  if (reason == text) return;
  reason = text;
  inbox.mark_link_changed();
}

void NatsHubLink::Core::set_reach_locked(HubReach value) {
  if (reach == value) return;
  reach = value;
  inbox.mark_link_changed();
}

void NatsHubLink::Core::note_news() {
  std::lock_guard<std::mutex> lock(mutex);
  news = true;
  wake_worker.notify_one();
}

void NatsHubLink::Core::note_gap() {
  std::lock_guard<std::mutex> lock(mutex);
  wake_worker.notify_one();
}

void NatsHubLink::Core::on_connected(natsConnection* connection, void* closure) {
  auto* core = static_cast<Core*>(closure);
  char url[256] = "";
  natsConnection_GetConnectedUrl(connection, url, sizeof url);
  std::lock_guard<std::mutex> lock(core->mutex);
  core->connected = true;
  core->refused = false;
  core->server = url;
  core->set_reach_locked(HubReach::kConnected);
  core->set_reason_locked("");
  core->wake_worker.notify_one();
}

void NatsHubLink::Core::on_disconnected(natsConnection*, void* closure) {
  auto* core = static_cast<Core*>(closure);
  std::lock_guard<std::mutex> lock(core->mutex);
  core->connected = false;
  core->positions = 0;
  if (core->reach == HubReach::kConnected) {
    core->set_reach_locked(HubReach::kReconnecting);
    core->set_reason_locked("the hub is lost; trying again");
  }
  core->wake_worker.notify_one();
}

void NatsHubLink::Core::on_reconnected(natsConnection* connection, void* closure) {
  auto* core = static_cast<Core*>(closure);
  on_connected(connection, closure);
  std::lock_guard<std::mutex> lock(core->mutex);
  core->reconnected = true;
  core->wake_worker.notify_one();
}

void NatsHubLink::Core::on_closed(natsConnection* connection, void* closure) {
  auto* core = static_cast<Core*>(closure);
  const char* text = nullptr;
  natsStatus last = natsConnection_GetLastError(connection, &text);
  std::lock_guard<std::mutex> lock(core->mutex);
  core->connected = false;
  core->closed = true;
  if (last == NATS_CONNECTION_AUTH_FAILED) core->refused = true;
  if (core->refused) {
    core->set_reach_locked(HubReach::kRefused);
    core->set_reason_locked(refusal(text));
  }
  core->wake_worker.notify_all();
}

void NatsHubLink::Core::on_error(natsConnection*, natsSubscription* subscription, natsStatus error, void* closure) {
  auto* core = static_cast<Core*>(closure);
  std::lock_guard<std::mutex> lock(core->mutex);
  if (subscription != nullptr) {
    // The receiving consumer in trouble (missed beats, the stream gone): look at the stream.
    core->check_needed = true;
    core->recent_doubted = true;
    core->wake_worker.notify_one();
  }
  if (error == NATS_CONNECTION_AUTH_FAILED) {
    core->refused = true;
    core->set_reach_locked(HubReach::kRefused);
    core->set_reason_locked(refusal(nullptr));
  } else {
    core->set_reason_locked(std::string("the hub link: ") + natsStatus_GetText(error));
  }
}

natsOptions* NatsHubLink::Core::make_options(std::string& error) {
  natsOptions* options = nullptr;
  if (natsOptions_Create(&options) != NATS_OK) {
    error = "the hub link has no memory";
    return nullptr;
  }
  natsStatus status = set_hub_connection(options, config, "vorak " + config.position, inbox_prefix(config.position));
  if (status == NATS_OK) status = natsOptions_SetDisconnectedCB(options, on_disconnected, this);
  if (status == NATS_OK) status = natsOptions_SetReconnectedCB(options, on_reconnected, this);
  if (status == NATS_OK) status = natsOptions_SetClosedCB(options, on_closed, this);
  if (status == NATS_OK) status = natsOptions_SetErrorHandler(options, on_error, this);
  if (status == NATS_OK && !config.ca_file.empty()) {
    status = natsOptions_LoadCATrustedCertificates(options, config.ca_file.c_str());
    if (status != NATS_OK) {
      error = "cannot load the hub's certificates from " + config.ca_file + ": " + nats_trouble(status);
      natsOptions_Destroy(options);
      return nullptr;
    }
  }
  if (status != NATS_OK) {
    error = "cannot set up the hub link: " + nats_trouble(status);
    natsOptions_Destroy(options);
    return nullptr;
  }
  return options;
}

void NatsHubLink::Core::connect() {
  std::string error;
  natsOptions* options = make_options(error);
  natsConnection* made = nullptr;
  natsStatus status = NATS_ERR;
  if (options != nullptr) {
    // One attempt at each hub, here on the worker; the library reconnects by
    // itself only once it had a connection. Trying the first time ourselves
    // keeps the reason (a wrong secret, a certificate, nobody there), which
    // the library's own retry of a first connect does not tell.
    status = natsConnection_Connect(&made, options);
    if (status != NATS_OK) error = nats_trouble(status);
    natsOptions_Destroy(options);
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (status == NATS_OK) {
    connection = made;
    char url[256] = "";
    natsConnection_GetConnectedUrl(made, url, sizeof url);
    server = url;
    connected = true;
    refused = false;
    set_reach_locked(HubReach::kConnected);
    set_reason_locked("");
    return;
  }
  if (made != nullptr) natsConnection_Destroy(made);
  refused = status == NATS_CONNECTION_AUTH_FAILED;
  if (refused) {
    set_reach_locked(HubReach::kRefused);
    set_reason_locked(refusal(error.c_str()));
  } else {
    set_reason_locked("cannot reach the hub: " + error);
  }
  bool settings_fault = refused || status == NATS_SSL_ERROR || options == nullptr;
  next_connect = Clock::now() + (settings_fault ? config.refused_retry : config.reconnect_wait);
}

void NatsHubLink::Core::drop_connection(bool leaving) {
  bool was_connected;
  {
    std::lock_guard<std::mutex> lock(mutex);
    was_connected = connected;
    ready = false;
  }
  if (leaving && was_connected) {
    // Answer no roll call any more, then tell the others.
    if (!presence_subscriptions.close_all(kPatience)) abandoned = true;
    values.leave(config.ack_wait);
    presence.leave(connection);
  }
  if (js != nullptr) jsCtx_Destroy(js);
  js = nullptr;
  // Closing the connection ends every subscription; the library then says
  // when their last handler returned.
  natsConnection_Close(connection);
  if (!presence_subscriptions.let_go_after_close(kPatience)) abandoned = true;
  if (!stream_subscriptions.let_go_after_close(kPatience)) abandoned = true;
  presence.forget_connection();
  if (!values.let_go(kPatience)) abandoned = true;
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The closed handler is the library's last word on this connection.
    if (!wake_worker.wait_for(lock, kPatience, [this] { return closed; })) abandoned = true;
  }
  if (!abandoned) natsConnection_Destroy(connection);
  connection = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  next_connect = Clock::now() + (refused ? config.refused_retry : config.reconnect_wait);
  closed = false;
  connected = false;
  reconnected = false;
  roll_open = false;
}

void NatsHubLink::Core::set_up() {
  Why why;
  if (js == nullptr) {
    jsOptions options;
    jsOptions_Init(&options);
    options.Wait = config.ack_wait.count();
    options.PublishAsync.MaxPending = static_cast<int64_t>(kMostInFlight);
    options.PublishAsync.AckHandler = on_publish_answer;
    options.PublishAsync.AckHandlerClosure = this;
    if (natsConnection_JetStream(&js, connection, &options) != NATS_OK) {
      js = nullptr;
      why = Why::because("the hub link has no memory");
    }
  }
  StreamCheck stream;
  Presence::Claim claim = Presence::Claim::kFailed;
  uint64_t received_before = 0;
  if (why.ok()) {
    received_before = receiver.received_through();
    stream = ensure_stream(js, config, identity_to_make());
    why = stream.why;
  }
  if (why.ok()) {
    std::lock_guard<std::mutex> lock(mutex);
    note_stream_locked(stream, received_before);
    if (other_club) why = Why::because("the hub's stream " + config.stream + " holds another club log");
  }
  if (why.ok()) {
    claim = presence.claim(connection, js, presence_subscriptions, why);
    if (claim == Presence::Claim::kInUse) why = Why::because("another position on the hub is named " + config.position);
  }
  if (why.ok()) why = receiver.subscribe(js, stream_subscriptions);
  if (why.ok()) why = presence.join(connection, presence_subscriptions);
  if (why.ok()) why = values.join(connection, presence_subscriptions);
  if (!why.ok()) {
    // On a connection that stays: start clean next time.
    if (!stream_subscriptions.close_all(kPatience)) abandoned = true;
    if (!presence_subscriptions.close_all(kPatience)) abandoned = true;
  }

  std::lock_guard<std::mutex> lock(mutex);
  if (!why.ok()) {
    name_in_use = claim == Presence::Claim::kInUse;
    if (name_in_use) inbox.mark_link_changed();
    next_setup = Clock::now() + (other_club ? config.refused_retry : config.retry_wait);
    set_reason_locked(why.reason);
    return;
  }
  ready = true;
  stream_lost = false;
  // What came on the connection before this one is checked at once.
  check_needed = !receiver.recent().empty();
  recent_doubted = check_needed;
  next_check = Clock::now();
  next_roll = Clock::now();
  set_reason_locked("");
  inbox.mark_link_changed();
}

void NatsHubLink::Core::resubscribe() {
  // After the last message handed over; what was dropped comes again.
  Why why;
  if (!stream_subscriptions.close_all(kPatience)) abandoned = true;
  if (!abandoned) why = receiver.subscribe(js, stream_subscriptions);
  std::lock_guard<std::mutex> lock(mutex);
  // The consumer that missed a message may have handed out others that the
  // stream no longer holds there.
  check_needed = true;
  recent_doubted = true;
  next_check = Clock::now();
  if (!why.ok()) {
    ready = false;
    next_setup = Clock::now() + config.retry_wait;
    set_reason_locked(why.reason);
  }
}

void NatsHubLink::Core::back_again() {
  // The subscriptions come back with the connection, and the ordered consumer
  // starts again by itself; the others should count us again.
  presence.announce(connection);
  values.back_again();
  std::lock_guard<std::mutex> lock(mutex);
  next_roll = Clock::now();
  quick_rolls = kRollCallsAfterReconnect;
  // The hub may be another by now, or have lost its store, or have handed
  // out changes it then lost: look again.
  check_needed = true;
  recent_doubted = true;
  next_check = Clock::now();
}

uint64_t NatsHubLink::Core::identity_to_make() {
  std::lock_guard<std::mutex> lock(mutex);
  return club_identity != 0 ? club_identity : proposed_identity;
}

void NatsHubLink::Core::note_stream_locked(const StreamCheck& stream, uint64_t received_before) {
  ++stream_checks;
  inbox.mark_link_changed();
  stream_replicas = stream.replicas;
  stream_created_ns = stream.created_ns;
  stream_last_sequence = stream.last_sequence;
  stream_identity = stream.identity;
  other_club = club_identity != 0 && stream.identity != 0 && stream.identity != club_identity;
  if (other_club) return;
  if (club_identity == 0) club_identity = stream.identity;
  // Made again since (its store lost, another hub), or shorter than what
  // came from it (restored from an old copy): the changes it lost must go
  // to it again before anything new.
  const bool remade = known_created != 0 && stream.created_ns != known_created;
  // A healed stream may well be shorter than the one before: it holds each
  // contact once as it stands, not every edit that made it so.
  const bool shorter = !healed_unreceived && stream.last_sequence < received_before;
  if (remade || shorter) {
    if (!lost_changes || remade) stream_kept = remade ? 0 : stream.last_sequence;
    lost_changes = true;
  }
  if (!lost_changes) known_created = stream.created_ns;
}

void NatsHubLink::Core::check_stream() {
  const uint64_t received_before = receiver.received_through();
  StreamCheck stream = ensure_stream(js, config, identity_to_make());
  bool stop_receiving = false;
  bool doubted = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!stream.ok()) {
      next_check = Clock::now() + config.retry_wait;
      set_reason_locked(stream.why.reason);
      return;
    }
    doubted = recent_doubted;
    check_needed = false;
    stream_lost = false;
    const bool was_other = other_club;
    note_stream_locked(stream, received_before);
    stop_receiving = other_club && !was_other;
    if (was_other && !other_club) {
      // Ours again: received from where it was left.
      receive_needed = true;
      receive_after = receiver.received_through();
    }
    if (other_club) next_check = Clock::now() + config.refused_retry;
  }
  if (stop_receiving && !stream_subscriptions.close_all(kPatience)) abandoned = true;
  if (doubted && !stop_receiving) check_recent();
}

void NatsHubLink::Core::check_recent() {
  uint64_t differs = 0;
  bool read = true;
  for (const auto& [sequence, id] : receiver.recent()) {
    if (id.empty()) continue;  // refused as it came: nothing to match
    natsMsg* message = nullptr;
    jsErrCode code = static_cast<jsErrCode>(0);
    const natsStatus status = js_GetMsg(&message, js, config.stream.c_str(), sequence, nullptr, &code);
    if (status != NATS_OK) {
      // A place the stream no longer holds is told by its facts; any other
      // trouble, and the check is made again.
      read = code == JSNoMessageFoundErr;
      break;
    }
    const char* held = nullptr;
    const bool same = natsMsgHeader_Get(message, "Nats-Msg-Id", &held) == NATS_OK && held != nullptr && id == held;
    natsMsg_Destroy(message);
    if (!same) {
      differs = sequence;
      break;
    }
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (differs != 0 && !other_club) {
    stream_kept = lost_changes ? std::min(stream_kept, differs - 1) : differs - 1;
    lost_changes = true;
    inbox.mark_link_changed();
  }
  recent_doubted = !read;
  if (!read) {
    check_needed = true;
    next_check = Clock::now() + config.retry_wait;
  }
}

void NatsHubLink::Core::receive_again() {
  uint64_t after;
  uint64_t reception;
  {
    std::lock_guard<std::mutex> lock(mutex);
    after = receive_after;
    reception = receptions;
    receive_needed = false;
  }
  if (!stream_subscriptions.close_all(kPatience)) abandoned = true;
  receiver.resume_after(after, reception);
  {
    std::lock_guard<std::mutex> lock(mutex);
    healed_unreceived = false;
  }
  const Why why = receiver.subscribe(js, stream_subscriptions);
  if (why.ok()) return;
  std::lock_guard<std::mutex> lock(mutex);
  receive_needed = true;
  next_check = Clock::now() + config.retry_wait;
  set_reason_locked(why.reason);
}

void NatsHubLink::Core::roll_call() {
  presence.begin_roll_call(connection);
  std::lock_guard<std::mutex> lock(mutex);
  // A stream lost under a running hub shows at the next roll call's look at it.
  check_needed = true;
  roll_open = true;
  news = false;
  roll_ends = Clock::now() + config.presence_window;
  next_roll = roll_ends + config.presence_interval;
}

void NatsHubLink::Core::end_roll_call() {
  int counted = presence.end_roll_call();
  std::lock_guard<std::mutex> lock(mutex);
  roll_open = false;
  if (quick_rolls > 0) {
    --quick_rolls;
    next_roll = std::min(next_roll, Clock::now() + kQuickRollCall);
  }
  if (counted != positions) {
    positions = counted;
    inbox.mark_link_changed();
  }
}

void NatsHubLink::Core::on_publish_answer(jsCtx*, natsMsg* message, jsPubAck* ack, jsPubAckErr* error, void* closure) {
  auto* core = static_cast<Core*>(closure);
  const char* id = nullptr;
  if (natsMsgHeader_Get(message, "Nats-Msg-Id", &id) == NATS_OK && id != nullptr) {
    std::lock_guard<std::mutex> lock(core->mutex);
    auto found = core->batch_index.find(id);
    size_t place = core->batch_answers.size();
    if (found != core->batch_index.end()) {
      // The answers come in the order sent: the first place not answered.
      for (size_t at : found->second) {
        if (!core->batch_answers[at].answered) {
          place = at;
          break;
        }
      }
    }
    if (place < core->batch_answers.size()) {
      BatchAnswer& answer = core->batch_answers[place];
      answer.answered = true;
      answer.answered_ns = wall_clock_ns();
      if (ack != nullptr) {
        answer.status = NATS_OK;
        answer.sequence = ack->Sequence;
        answer.duplicate = ack->Duplicate;
      } else if (error != nullptr) {
        answer.status = error->Err != NATS_OK ? error->Err : NATS_ERR;
        answer.code = error->ErrCode;
        answer.trouble = error->ErrText != nullptr ? error->ErrText : nats_trouble(answer.status);
      }
    }
  }
  natsMsg_Destroy(message);
}

void NatsHubLink::Core::publish_alone(const Outgoing& change) {
  natsMsg* message = nullptr;
  natsStatus status =
      natsMsg_Create(&message, change.subject.c_str(), nullptr, reinterpret_cast<const char*>(change.data.data()),
                     static_cast<int>(change.data.size()));
  jsPubOptions options;
  jsPubOptions_Init(&options);
  options.MsgId = change.change_id.c_str();
  options.MaxWait = config.ack_wait.count();
  jsPubAck* ack = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  if (status == NATS_OK) status = js_PublishMsg(&ack, js, message, &options, &code);
  natsMsg_Destroy(message);
  std::lock_guard<std::mutex> lock(mutex);
  BatchAnswer& answer = batch_answers[0];
  answer.answered = true;
  answer.answered_ns = wall_clock_ns();
  answer.status = status == NATS_OK && ack == nullptr ? NATS_ERR : status;
  answer.code = code;
  if (ack != nullptr) {
    answer.sequence = ack->Sequence;
    answer.duplicate = ack->Duplicate;
    jsPubAck_Destroy(ack);
  } else {
    answer.trouble = nats_trouble(answer.status);
  }
}

void NatsHubLink::Core::publish_batch() {
  std::vector<Outgoing> batch;
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (const Outgoing& change : ahead) {
      if (batch.size() == kMostInFlight) break;
      batch.push_back(change);
    }
    for (const Outgoing& change : outgoing) {
      if (batch.size() == kMostInFlight) break;
      batch.push_back(change);
    }
    batch_index.clear();
    for (size_t i = 0; i < batch.size(); ++i) batch_index[batch[i].change_id].push_back(i);
    batch_answers.assign(batch.size(), BatchAnswer{});
  }
  // Sent at once, each under its id; the hub answers each on the library's
  // thread, and keeps one copy of a change sent again.
  int64_t sent_ns = wall_clock_ns();
  if (batch.size() == 1) {
    // One change alone (the usual one, logged just now) goes at once as a
    // request: the library flushes it without waiting for more.
    publish_alone(batch[0]);
  }
  for (size_t i = 0; batch.size() > 1 && i < batch.size(); ++i) {
    natsMsg* message = nullptr;
    natsStatus status =
        natsMsg_Create(&message, batch[i].subject.c_str(), nullptr, reinterpret_cast<const char*>(batch[i].data.data()),
                       static_cast<int>(batch[i].data.size()));
    jsPubOptions options;
    jsPubOptions_Init(&options);
    options.MsgId = batch[i].change_id.c_str();
    options.MaxWait = config.ack_wait.count();
    if (status == NATS_OK) status = js_PublishMsgAsync(js, &message, &options);
    natsMsg_Destroy(message);  // nothing when the library took it
    if (status != NATS_OK) {
      std::lock_guard<std::mutex> lock(mutex);
      batch_answers[i].answered = true;
      batch_answers[i].status = status;
      batch_answers[i].trouble = nats_trouble(status);
      break;
    }
  }
  jsPubOptions complete;
  jsPubOptions_Init(&complete);
  complete.MaxWait = config.ack_wait.count();
  if (batch.size() > 1) js_PublishAsyncComplete(js, &complete);
  // The first change of the batch, sent and answered, shows the hub's clock against ours.
  std::lock_guard<std::mutex> lock(mutex);
  const BatchAnswer& first = batch_answers.empty() ? BatchAnswer{} : batch_answers[0];
  if (first.answered && first.status == NATS_OK && !first.duplicate)
    receiver.note_own_change(first.sequence, sent_ns + (first.answered_ns - sent_ns) / 2);
  answer_batch_locked(batch);
}

void NatsHubLink::Core::answer_batch_locked(const std::vector<Outgoing>& batch) {
  // In order, up to the first change not stored: it and every later one go
  // again under the same ids, and the hub keeps one of each.
  size_t done = 0;
  std::string trouble;
  for (; done < batch.size(); ++done) {
    const BatchAnswer& answer = batch_answers[done];
    HubAck result;
    result.ticket = batch[done].ticket;
    if (answer.answered && answer.status == NATS_OK) {
      result.sequence = answer.sequence;
      result.duplicate = answer.duplicate;
    } else if (answer.answered && answer.code == JSStreamMessageExceedsMaximumErr) {
      result.why = Why::because("the hub refused the change: " + answer.trouble);
    } else {
      if (answer.status == NATS_NO_RESPONDERS) stream_lost = true;
      trouble = answer.answered ? answer.trouble : "no answer from the hub";
      break;
    }
    std::deque<Outgoing>& queue = !ahead.empty() && ahead.front().ticket == result.ticket ? ahead : outgoing;
    if (!queue.empty() && queue.front().ticket == result.ticket) queue.pop_front();
    inbox.add_ack(std::move(result));
  }
  batch_index.clear();
  batch_answers.clear();
  if (done == batch.size()) {
    if (reason.compare(0, 8, "sending ") == 0) set_reason_locked("");
    return;
  }
  if (stream_lost) {
    // No stream to take it: read the stream's facts again before anything more.
    check_needed = true;
    next_check = Clock::now();
  }
  next_publish = Clock::now() + config.retry_wait;
  if (connected) set_reason_locked("sending a change: " + trouble);
}

Step NatsHubLink::Core::next_step_locked(Clock::time_point now, Clock::time_point& deadline) {
  deadline = Clock::time_point::max();
  auto due = [&](Clock::time_point at) {
    if (at <= now) return true;
    deadline = std::min(deadline, at);
    return false;
  };
  if (!started) return Step::kNone;
  if (connection != nullptr && closed) return Step::kDropConnection;
  if (connection == nullptr) return due(next_connect) ? Step::kConnect : Step::kNone;
  if (!connected) return Step::kNone;
  if (reconnected) {
    reconnected = false;
    if (ready) return Step::kBackAgain;
  }
  if (!ready) return !name_in_use && due(next_setup) ? Step::kSetUp : Step::kNone;
  if ((check_needed || other_club) && due(next_check)) return Step::kCheckStream;
  if (receive_needed && !other_club && due(next_check)) return Step::kReceiveAgain;
  if (receiver.gap() && !other_club) return Step::kResubscribe;
  if (roll_open && due(roll_ends)) return Step::kEndRollCall;
  if (!roll_open && (news || due(next_roll))) return Step::kRollCall;
  const bool held = other_club || lost_changes || check_needed;
  if (!held && (!ahead.empty() || !outgoing.empty()) && due(next_publish)) return Step::kPublish;
  return Step::kNone;
}

void NatsHubLink::Core::run() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!stopping) {
    Clock::time_point deadline;
    Step step = next_step_locked(Clock::now(), deadline);
    if (step == Step::kNone) {
      if (deadline == Clock::time_point::max()) {
        wake_worker.wait(lock);
      } else {
        wake_worker.wait_until(lock, deadline);
      }
      continue;
    }
    lock.unlock();
    switch (step) {
      case Step::kDropConnection:
        drop_connection(false);
        break;
      case Step::kConnect:
        connect();
        break;
      case Step::kBackAgain:
        back_again();
        break;
      case Step::kSetUp:
        set_up();
        break;
      case Step::kCheckStream:
        check_stream();
        break;
      case Step::kReceiveAgain:
        receive_again();
        break;
      case Step::kResubscribe:
        resubscribe();
        break;
      case Step::kEndRollCall:
        end_roll_call();
        break;
      case Step::kRollCall:
        roll_call();
        break;
      case Step::kPublish:
        publish_batch();
        break;
      case Step::kNone:
        break;
    }
    lock.lock();
  }
  lock.unlock();
  if (connection != nullptr) drop_connection(true);
}

NatsHubLink::NatsHubLink(HubConfig config, WakeSignal& wake) : core_(new Core(std::move(config), wake)) {
  core_->worker = std::thread([core = core_] { core->run(); });
}

NatsHubLink::~NatsHubLink() {
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->stopping = true;
    core_->wake_worker.notify_all();
  }
  core_->worker.join();
  // The library still runs a handler of ours: leave it its objects.
  if (!core_->abandoned) delete core_;
}

void NatsHubLink::start(uint64_t after_sequence) {
  core_->receiver.resume_after(after_sequence);
  std::lock_guard<std::mutex> lock(core_->mutex);
  core_->started = true;
  core_->wake_worker.notify_all();
}

uint64_t NatsHubLink::publish(const std::string& subject, const std::string& change_id,
                              const std::vector<uint8_t>& data) {
  if (!valid_subject_tail(subject) || !valid_change_id(change_id)) return 0;
  if (data.size() > core_->config.max_message_bytes) return 0;
  std::lock_guard<std::mutex> lock(core_->mutex);
  uint64_t ticket = core_->next_ticket++;
  core_->outgoing.push_back({ticket, log_subject(core_->config.subject_root, subject), change_id, data});
  core_->wake_worker.notify_all();
  return ticket;
}

HubNews NatsHubLink::take_news() { return core_->inbox.take(); }

void NatsHubLink::follow_club(uint64_t identity, int64_t stream_created_ns) {
  std::lock_guard<std::mutex> lock(core_->mutex);
  core_->club_identity = identity;
  core_->known_created = stream_created_ns;
  if (identity == 0 && core_->proposed_identity == 0) core_->proposed_identity = random_identity();
}

std::vector<uint64_t> NatsHubLink::send_ahead(const std::vector<HubChange>& changes) {
  std::vector<uint64_t> tickets;
  std::lock_guard<std::mutex> lock(core_->mutex);
  for (const HubChange& change : changes) {
    if (!valid_subject_tail(change.subject) || !valid_change_id(change.change_id) ||
        change.data.size() > core_->config.max_message_bytes) {
      tickets.push_back(0);
      continue;
    }
    const uint64_t ticket = core_->next_ticket++;
    core_->ahead.push_back(
        {ticket, log_subject(core_->config.subject_root, change.subject), change.change_id, change.data});
    tickets.push_back(ticket);
  }
  // The stream followed from now on is the one these go to.
  core_->lost_changes = false;
  core_->healed_unreceived = true;
  core_->known_created = core_->stream_created_ns;
  core_->wake_worker.notify_all();
  return tickets;
}

uint64_t NatsHubLink::receive_again(uint64_t after_sequence) {
  std::lock_guard<std::mutex> lock(core_->mutex);
  core_->receive_needed = true;
  core_->receive_after = after_sequence;
  core_->wake_worker.notify_all();
  return ++core_->receptions;
}

HubLinkStatus NatsHubLink::status() const {
  HubLinkStatus status;
  status.received_through = core_->receiver.received_through();
  status.refused_deliveries = core_->receiver.refused();
  status.dropped_messages = core_->stream_subscriptions.dropped() + core_->presence_subscriptions.dropped();
  status.clock_known = core_->receiver.clock_offset(status.clock_offset_ms);
  status.secret_in_clear = !core_->config.token.empty() && !hub_in_clear(core_->config.urls).empty();
  std::lock_guard<std::mutex> lock(core_->mutex);
  status.reach = core_->reach;
  status.ready = core_->ready && core_->connected;  // not while the library reconnects
  status.name_in_use = core_->name_in_use;
  status.reason = core_->reason;
  status.server = core_->server;
  status.positions = core_->positions;
  status.waiting = core_->outgoing.size() + core_->ahead.size();
  status.club_identity = core_->stream_identity;
  status.stream_checks = core_->stream_checks;
  status.other_club = core_->other_club;
  status.lost_changes = core_->lost_changes;
  status.stream_kept = core_->stream_kept;
  status.stream_replicas = core_->stream_replicas;
  status.stream_created_ns = core_->stream_created_ns;
  status.stream_last_sequence = core_->stream_last_sequence;
  return status;
}

void NatsHubLink::set_station(const std::vector<uint8_t>& value) { core_->values.set_station(value); }

void NatsHubLink::keep_station(const std::vector<uint8_t>& value) { core_->values.keep_station(value); }

void NatsHubLink::set_place(const std::vector<uint8_t>& value) { core_->values.set_place(value); }

ClubValuesNews NatsHubLink::take_values() { return core_->values.take(); }
