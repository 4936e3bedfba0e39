// An attacker of a club's hub for the tests: a bare libnats client with
// somebody's secret file, trying one thing that a position must not be able
// to do to the others, and saying on one line what the hub made of it.
//   club_attacker URL SECRET_FILE ATTACK ARGS...
//     publish SUBJECT MSG_ID HEX     one message to the stream
//     flood SUBJECT COUNT HEX        COUNT messages, each with an id of its own
//     delete-stream STREAM | purge-stream STREAM | shrink-stream STREAM
//     delete-message STREAM SEQUENCE
//     claim-name KEY                 the key of a name in the positions' names
//     put-value BUCKET KEY TEXT      a value of a key-value bucket
//     listen SUBJECT                 a subscription
//     read STREAM BUCKET KEY         the stream from its start, and one name
// Its words: "refused: ..." when the hub's permissions stopped it (status 0),
// "done: ..." when the hub did it (status 1), "failed: ..." otherwise (2).
#include <nats/nats.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hub/hub_secret.h"
#include "platform/hub/hub_subjects.h"

namespace {

std::mutex violations_guard;
std::string violation;  // the hub's last permission refusal

void on_error(natsConnection* connection, natsSubscription*, natsStatus error, void*) {
  if (error != NATS_NOT_PERMITTED) return;
  const char* text = nullptr;
  natsConnection_GetLastError(connection, &text);
  std::lock_guard<std::mutex> lock(violations_guard);
  violation = text != nullptr ? text : "Permissions Violation";
}

std::string refused_words() {
  std::lock_guard<std::mutex> lock(violations_guard);
  return violation;
}

int say(const char* word, const std::string& text) {
  std::printf("%s: %s\n", word, text.c_str());
  return std::strcmp(word, "refused") == 0 ? 0 : std::strcmp(word, "done") == 0 ? 1 : 2;
}

// The outcome of a call: refused when the hub told a permission violation.
int outcome(natsConnection* connection, natsStatus status, const std::string& done_words) {
  natsConnection_FlushTimeout(connection, 2000);
  // The hub's -ERR comes before the answer to the flush; the library keeps
  // it as the connection's last error before it calls the handler.
  const char* last = nullptr;
  if (natsConnection_GetLastError(connection, &last) == NATS_NOT_PERMITTED && refused_words().empty()) {
    std::lock_guard<std::mutex> lock(violations_guard);
    violation = last != nullptr ? last : "Permissions Violation";
  }
  const std::string refused = refused_words();
  if (!refused.empty()) return say("refused", refused);
  if (status == NATS_OK) return say("done", done_words);
  const char* text = nats_GetLastError(nullptr);
  return say("failed", std::string(natsStatus_GetText(status)) + (text != nullptr ? std::string(": ") + text : ""));
}

std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

natsStatus publish(jsCtx* js, const std::string& subject, const std::string& id, const std::vector<uint8_t>& data,
                   std::string& words) {
  jsPubOptions options;
  jsPubOptions_Init(&options);
  if (!id.empty()) options.MsgId = id.c_str();
  options.MaxWait = 1000;
  jsPubAck* ack = nullptr;
  natsStatus status =
      js_Publish(&ack, js, subject.c_str(), data.data(), static_cast<int>(data.size()), &options, nullptr);
  if (ack != nullptr) {
    words = std::string(ack->Duplicate ? "duplicate " : "stored ") + std::to_string(ack->Sequence);
    jsPubAck_Destroy(ack);
  }
  return status;
}

int read_all(natsConnection* connection, jsCtx* js, const std::string& stream, const std::string& bucket,
             const std::string& key) {
  jsStreamInfo* info = nullptr;
  natsStatus status = js_GetStreamInfo(&info, js, stream.c_str(), nullptr, nullptr);
  if (status != NATS_OK) return outcome(connection, status, "");
  const uint64_t messages = info->State.Msgs;
  jsStreamInfo_Destroy(info);
  jsSubOptions options;
  jsSubOptions_Init(&options);
  options.Stream = stream.c_str();
  options.Ordered = true;
  natsSubscription* subscription = nullptr;
  status = js_SubscribeSync(&subscription, js, ">", nullptr, &options, nullptr);
  uint64_t read = 0;
  while (status == NATS_OK && read < messages) {
    natsMsg* message = nullptr;
    if (natsSubscription_NextMsg(&message, subscription, 5000) != NATS_OK) break;
    ++read;
    natsMsg_Destroy(message);
  }
  if (subscription != nullptr) natsSubscription_Destroy(subscription);
  if (status != NATS_OK) return outcome(connection, status, "");
  kvStore* names = nullptr;
  kvEntry* entry = nullptr;
  status = js_KeyValue(&names, js, bucket.c_str());
  if (status == NATS_OK) status = kvStore_Get(&entry, names, key.c_str());
  const bool name_read = status == NATS_OK && entry != nullptr;
  if (entry != nullptr) kvEntry_Destroy(entry);
  if (names != nullptr) kvStore_Destroy(names);
  return outcome(connection, status,
                 "read " + std::to_string(read) + " of " + std::to_string(messages) + (name_read ? ", the name" : ""));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return say("failed", "usage: club_attacker URL SECRET_FILE ATTACK ARGS...");
  const HubSecret secret = read_hub_secret(argv[2]);
  if (!secret.ok()) return say("failed", secret.why.reason);
  const std::string attack = argv[3];
  std::vector<std::string> args(argv + 4, argv + argc);
  natsOptions* options = nullptr;
  natsOptions_Create(&options);
  natsOptions_SetURL(options, argv[1]);
  if (!secret.user.empty()) natsOptions_SetUserInfo(options, secret.user.c_str(), secret.password.c_str());
  // Its replies where the hub lets its identity hear them, as a position's link has them.
  const std::string inboxes = inbox_prefix(secret.user);
  if (!secret.user.empty()) natsOptions_SetCustomInboxPrefix(options, inboxes.c_str());
  if (!secret.token.empty()) natsOptions_SetToken(options, secret.token.c_str());
  natsOptions_SetErrorHandler(options, on_error, nullptr);
  natsOptions_SetTimeout(options, 5000);
  natsConnection* connection = nullptr;
  natsStatus status = natsConnection_Connect(&connection, options);
  natsOptions_Destroy(options);
  if (status != NATS_OK) return say("failed", std::string("cannot reach the hub: ") + natsStatus_GetText(status));
  jsOptions js_options;
  jsOptions_Init(&js_options);
  js_options.Wait = 1000;
  jsCtx* js = nullptr;
  natsConnection_JetStream(&js, connection, &js_options);
  int result = -1;
  std::string words;
  if (attack == "publish" && args.size() == 3) {
    status = publish(js, args[0], args[1], from_hex(args[2]), words);
    result = outcome(connection, status, words);
  } else if (attack == "flood" && args.size() == 3) {
    const int count = std::atoi(args[1].c_str());
    const std::vector<uint8_t> data = from_hex(args[2]);
    int stored = 0;
    for (int i = 0; i < count; ++i) {
      if (publish(js, args[0], "flood-" + std::to_string(i), data, words) == NATS_OK) ++stored;
      if (!refused_words().empty()) break;
    }
    result = outcome(connection, stored > 0 ? NATS_OK : NATS_ERR, std::to_string(stored) + " stored");
  } else if (attack == "delete-stream" && args.size() == 1) {
    result = outcome(connection, js_DeleteStream(js, args[0].c_str(), nullptr, nullptr), "deleted");
  } else if (attack == "purge-stream" && args.size() == 1) {
    result = outcome(connection, js_PurgeStream(js, args[0].c_str(), nullptr, nullptr), "purged");
  } else if (attack == "delete-message" && args.size() == 2) {
    result = outcome(connection,
                     js_DeleteMsg(js, args[0].c_str(), std::strtoull(args[1].c_str(), nullptr, 10), nullptr, nullptr),
                     "deleted");
  } else if (attack == "shrink-stream" && args.size() == 1) {
    jsStreamInfo* info = nullptr;
    status = js_GetStreamInfo(&info, js, args[0].c_str(), nullptr, nullptr);
    if (status == NATS_OK) {
      info->Config->MaxMsgs = 1;
      jsStreamInfo* updated = nullptr;
      status = js_UpdateStream(&updated, js, info->Config, nullptr, nullptr);
      if (updated != nullptr) jsStreamInfo_Destroy(updated);
      jsStreamInfo_Destroy(info);
    }
    result = outcome(connection, status, "reconfigured");
  } else if (attack == "claim-name" && args.size() == 1) {
    kvStore* names = nullptr;
    status = js_KeyValue(&names, js, "VORAK_POSITIONS");
    uint64_t revision = 0;
    if (status == NATS_OK) status = kvStore_PutString(&revision, names, args[0].c_str(), "00c0ffee00c0ffee");
    if (names != nullptr) kvStore_Destroy(names);
    result = outcome(connection, status, "claimed");
  } else if (attack == "put-value" && args.size() == 3) {
    kvStore* bucket = nullptr;
    status = js_KeyValue(&bucket, js, args[0].c_str());
    uint64_t revision = 0;
    if (status == NATS_OK) status = kvStore_PutString(&revision, bucket, args[1].c_str(), args[2].c_str());
    if (bucket != nullptr) kvStore_Destroy(bucket);
    result = outcome(connection, status, "put");
  } else if (attack == "listen" && args.size() == 1) {
    natsSubscription* subscription = nullptr;
    status = natsConnection_SubscribeSync(&subscription, connection, args[0].c_str());
    result = outcome(connection, status, "listening");
    if (subscription != nullptr) natsSubscription_Destroy(subscription);
  } else if (attack == "read" && args.size() == 3) {
    result = read_all(connection, js, args[0], args[1], args[2]);
  }
  if (result < 0) result = say("failed", "no such attack " + attack);
  std::fflush(stdout);
  if (js != nullptr) jsCtx_Destroy(js);
  natsConnection_Close(connection);
  natsConnection_Destroy(connection);
  return result;
}
