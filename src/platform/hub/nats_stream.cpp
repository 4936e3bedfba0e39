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

// The stream as the club keeps it, with its limits (see make_club_stream).
void init_config(jsStreamConfig& wanted, const HubConfig& config, const char** subjects) {
  jsStreamConfig_Init(&wanted);
  wanted.Name = config.stream.c_str();
  wanted.Subjects = subjects;
  wanted.SubjectsLen = 1;
  wanted.Storage = js_FileStorage;
  wanted.Replicas = config.replicas;
  wanted.MaxMsgSize = static_cast<int32_t>(config.max_message_bytes) + kHeaderRoom;
  wanted.MaxBytes = kClubStreamBytes;
  wanted.MaxMsgs = kClubStreamMessages;
  wanted.MaxMsgsPerSubject = kClubStreamMessagesPerPosition;
  wanted.Discard = js_DiscardNew;
  wanted.DiscardNewPerSubject = true;
}

// The stream the hub has, when it takes our subjects.
StreamCheck read_stream(jsCtx* js, const HubConfig& config, natsStatus& status) {
  StreamCheck check;
  const std::string subjects = log_subjects(config.subject_root);
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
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

StreamCheck add_stream(jsCtx* js, const HubConfig& config, jsStreamConfig& wanted, jsErrCode& code) {
  StreamCheck check;
  jsStreamInfo* info = nullptr;
  natsStatus status = js_AddStream(&info, js, &wanted, nullptr, &code);
  if (status == NATS_OK) {
    check.ok = true;
    note_stream(info, check);
    jsStreamInfo_Destroy(info);
  } else {
    check.error = "cannot make the stream " + config.stream + ": " + nats_trouble(status);
  }
  return check;
}

}  // namespace

StreamCheck ensure_stream(jsCtx* js, const HubConfig& config) {
  natsStatus status = NATS_OK;
  StreamCheck check = read_stream(js, config, status);
  if (status != NATS_NOT_FOUND) return check;
  std::string subjects = log_subjects(config.subject_root);
  const char* subject_list[] = {subjects.c_str()};
  jsStreamConfig wanted;
  init_config(wanted, config, subject_list);
  jsErrCode code = static_cast<jsErrCode>(0);
  check = add_stream(js, config, wanted, code);
  // Another position made it in the meantime.
  if (!check.ok && code == JSStreamNameExistErr) return read_stream(js, config, status);
  return check;
}

StreamCheck make_club_stream(jsCtx* js, const HubConfig& config) {
  std::string subjects = log_subjects(config.subject_root);
  const char* subject_list[] = {subjects.c_str()};
  jsStreamConfig wanted;
  init_config(wanted, config, subject_list);
  jsErrCode code = static_cast<jsErrCode>(0);
  StreamCheck check = add_stream(js, config, wanted, code);
  if (check.ok || code != JSStreamNameExistErr) return check;
  // A stream made before (by a position on a hub of one token): the same
  // club log, brought to the limits.
  jsStreamInfo* info = nullptr;
  natsStatus status = js_UpdateStream(&info, js, &wanted, nullptr, &code);
  if (status != NATS_OK) {
    check.error = "cannot bring the stream " + config.stream + " to its limits: " + nats_trouble(status);
    return check;
  }
  jsStreamInfo_Destroy(info);
  return read_stream(js, config, status);
}
