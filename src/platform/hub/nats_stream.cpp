#include "platform/hub/nats_stream.h"

#include "platform/hub/hub_subjects.h"
#include "platform/hub/nats_trouble.h"

namespace {

// Whether a stream the hub already has takes the log's subjects.
bool takes_subjects(const jsStreamInfo* info, const std::string& subjects) {
  if (info == nullptr || info->Config == nullptr) return false;
  for (int i = 0; i < info->Config->SubjectsLen; ++i) {
    if (subjects == info->Config->Subjects[i]) return true;
  }
  return false;
}

int replicas_of(const jsStreamInfo* info) {
  return info != nullptr && info->Config != nullptr ? static_cast<int>(info->Config->Replicas) : 0;
}

// The stream's facts that tell one stream from another made anew in its place.
void note_stream(const jsStreamInfo* info, StreamCheck& check) {
  check.replicas = replicas_of(info);
  if (info == nullptr) return;
  check.created_ns = info->Created;
  check.last_sequence = info->State.LastSeq;
}

}  // namespace

StreamCheck ensure_stream(jsCtx* js, const HubConfig& config) {
  StreamCheck check;
  std::string subjects = log_subjects(config.subject_root);
  const char* subject_list[] = {subjects.c_str()};
  jsStreamConfig wanted;
  jsStreamConfig_Init(&wanted);
  wanted.Name = config.stream.c_str();
  wanted.Subjects = subject_list;
  wanted.SubjectsLen = 1;
  wanted.Storage = js_FileStorage;
  wanted.Replicas = config.replicas;
  wanted.MaxMsgSize = static_cast<int32_t>(config.max_message_bytes) + kHeaderRoom;

  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  natsStatus status = js_AddStream(&info, js, &wanted, nullptr, &code);
  if (status == NATS_OK) {
    check.ok = true;
    note_stream(info, check);
    jsStreamInfo_Destroy(info);
    return check;
  }
  if (code != JSStreamNameExistErr) {
    check.error = "cannot make the stream " + config.stream + ": " + nats_trouble(status);
    return check;
  }
  // The hub has the stream with other settings; it serves if it takes our subjects.
  status = js_GetStreamInfo(&info, js, config.stream.c_str(), nullptr, &code);
  if (status != NATS_OK) {
    check.error = "cannot read the stream " + config.stream + ": " + nats_trouble(status);
    return check;
  }
  if (!takes_subjects(info, subjects)) {
    check.error = "the hub's stream " + config.stream + " does not take " + subjects;
  } else {
    check.ok = true;
    note_stream(info, check);
  }
  jsStreamInfo_Destroy(info);
  return check;
}
