#include "e2e/club/raw_publisher.h"

#include <nats/nats.h>

#include <stdexcept>

RawPublisher::RawPublisher(const std::string& url, const std::string& token) {
  natsOptions* options = nullptr;
  if (natsOptions_Create(&options) != NATS_OK) throw std::runtime_error("no NATS options");
  natsOptions_SetURL(options, url.c_str());
  if (!token.empty()) natsOptions_SetToken(options, token.c_str());
  natsOptions_SetTimeout(options, 2000);
  natsStatus status = natsConnection_Connect(&connection_, options);
  natsOptions_Destroy(options);
  if (status != NATS_OK) throw std::runtime_error(std::string("cannot reach the hub: ") + natsStatus_GetText(status));
  if (natsConnection_JetStream(&js_, connection_, nullptr) != NATS_OK) {
    natsConnection_Destroy(connection_);
    throw std::runtime_error("no JetStream context");
  }
}

RawPublisher::~RawPublisher() {
  jsCtx_Destroy(js_);
  natsConnection_Destroy(connection_);
}

uint64_t RawPublisher::publish(const std::string& subject, const std::string& message_id,
                               const std::vector<uint8_t>& data) {
  jsPubOptions options;
  jsPubOptions_Init(&options);
  if (!message_id.empty()) options.MsgId = message_id.c_str();
  options.MaxWait = 3000;
  jsPubAck* ack = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  natsStatus status =
      js_Publish(&ack, js_, subject.c_str(), data.data(), static_cast<int>(data.size()), &options, &code);
  if (status != NATS_OK || ack == nullptr) return 0;
  const uint64_t sequence = ack->Duplicate ? 0 : ack->Sequence;
  jsPubAck_Destroy(ack);
  return sequence;
}

bool RawPublisher::delete_stream(const std::string& stream) {
  jsErrCode code = static_cast<jsErrCode>(0);
  return js_DeleteStream(js_, stream.c_str(), nullptr, &code) == NATS_OK;
}

bool RawPublisher::make_stream(const std::string& stream, const std::string& subjects, const std::string& description) {
  const char* subject_list[] = {subjects.c_str()};
  jsStreamConfig config;
  jsStreamConfig_Init(&config);
  config.Name = stream.c_str();
  config.Subjects = subject_list;
  config.SubjectsLen = 1;
  config.Storage = js_FileStorage;
  config.Description = description.c_str();
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  const natsStatus status = js_AddStream(&info, js_, &config, nullptr, &code);
  if (info != nullptr) jsStreamInfo_Destroy(info);
  return status == NATS_OK;
}

uint64_t RawPublisher::stream_messages(const std::string& stream) {
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  if (js_GetStreamInfo(&info, js_, stream.c_str(), nullptr, &code) != NATS_OK || info == nullptr) return 0;
  const uint64_t messages = info->State.Msgs;
  jsStreamInfo_Destroy(info);
  return messages;
}

std::vector<uint8_t> RawPublisher::last_message(const std::string& stream, const std::string& subject) {
  natsMsg* message = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  std::vector<uint8_t> bytes;
  if (js_GetLastMsg(&message, js_, stream.c_str(), subject.c_str(), nullptr, &code) != NATS_OK) return bytes;
  const auto* data = reinterpret_cast<const uint8_t*>(natsMsg_GetData(message));
  bytes.assign(data, data + natsMsg_GetDataLength(message));
  natsMsg_Destroy(message);
  return bytes;
}
