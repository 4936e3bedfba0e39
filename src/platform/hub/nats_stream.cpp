#include "platform/hub/nats_stream.h"

#include <cstdio>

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
  if (info->Config != nullptr) check.identity = club_identity_of(info->Config->Description);
}

// The stream as the club keeps it, with its limits (see make_club_stream),
// named for the club log by its description.
void init_config(jsStreamConfig& wanted, const HubConfig& config, const char** subjects, const char* description) {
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
  wanted.Description = description;
}

// The stream the hub has, when it takes our subjects; `description` takes
// its description when asked for.
StreamCheck read_stream(jsCtx* js, const HubConfig& config, natsStatus& status, std::string* description = nullptr) {
  StreamCheck check;
  const std::string subjects = log_subjects(config.subject_root);
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  status = js_GetStreamInfo(&info, js, config.stream.c_str(), nullptr, &code);
  if (status != NATS_OK) {
    if (code == JSStreamNotFoundErr) status = NATS_NOT_FOUND;
    check.why = Why::because("cannot read the stream " + config.stream + ": " + nats_trouble(status));
    return check;
  }
  if (!takes_subjects(info, subjects)) {
    check.why = Why::because("the hub's stream " + config.stream + " does not take " + subjects);
  } else {
    note_stream(info, check);
    if (description != nullptr && info->Config != nullptr && info->Config->Description != nullptr)
      *description = info->Config->Description;
  }
  jsStreamInfo_Destroy(info);
  return check;
}

constexpr char kDescriptionLead[] = "club log ";

StreamCheck add_stream(jsCtx* js, const HubConfig& config, jsStreamConfig& wanted, jsErrCode& code) {
  StreamCheck check;
  jsStreamInfo* info = nullptr;
  natsStatus status = js_AddStream(&info, js, &wanted, nullptr, &code);
  if (status == NATS_OK) {
    note_stream(info, check);
    jsStreamInfo_Destroy(info);
  } else {
    check.why = Why::because("cannot make the stream " + config.stream + ": " + nats_trouble(status));
  }
  return check;
}

}  // namespace

std::string club_description(uint64_t identity) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(identity));
  return kDescriptionLead + std::string(hex);
}

uint64_t club_identity_of(const char* description) {
  if (description == nullptr) return 0;
  const std::string text = description;
  const size_t lead = sizeof kDescriptionLead - 1;
  if (text.size() != lead + 16 || text.compare(0, lead, kDescriptionLead) != 0) return 0;
  uint64_t identity = 0;
  for (size_t i = lead; i < text.size(); ++i) {
    const char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return 0;
    identity = identity << 4 | static_cast<uint64_t>(digit);
  }
  return identity;
}

StreamCheck ensure_stream(jsCtx* js, const HubConfig& config, uint64_t identity) {
  // Read first: the stream as it stands, so that one made by another
  // position (or for another club log) is never taken for ours.
  natsStatus status = NATS_OK;
  StreamCheck check = read_stream(js, config, status);
  if (status != NATS_NOT_FOUND) return check;
  const std::string description = club_description(identity);
  std::string subjects = log_subjects(config.subject_root);
  const char* subject_list[] = {subjects.c_str()};
  jsStreamConfig wanted;
  init_config(wanted, config, subject_list, description.c_str());
  jsErrCode code = static_cast<jsErrCode>(0);
  check = add_stream(js, config, wanted, code);
  // Another position made it in the meantime: the first one made stands.
  if (!check.ok() && code == JSStreamNameExistErr) return read_stream(js, config, status);
  check.missing = check.ok();
  return check;
}

StreamCheck make_club_stream(jsCtx* js, const HubConfig& config, uint64_t identity) {
  natsStatus status = NATS_OK;
  std::string description = club_description(identity);
  StreamCheck check = read_stream(js, config, status, &description);
  if (status != NATS_OK && status != NATS_NOT_FOUND) return check;
  // A stream made before (by a position on a hub of one token) stays the
  // same club log, brought to the limits: its description is kept.
  std::string subjects = log_subjects(config.subject_root);
  const char* subject_list[] = {subjects.c_str()};
  jsStreamConfig wanted;
  init_config(wanted, config, subject_list, description.c_str());
  jsErrCode code = static_cast<jsErrCode>(0);
  if (status == NATS_NOT_FOUND) {
    check = add_stream(js, config, wanted, code);
    if (check.ok() || code != JSStreamNameExistErr) return check;
  }
  jsStreamInfo* info = nullptr;
  status = js_UpdateStream(&info, js, &wanted, nullptr, &code);
  if (status != NATS_OK) {
    check.why = Why::because("cannot bring the stream " + config.stream + " to its limits: " + nats_trouble(status));
    return check;
  }
  jsStreamInfo_Destroy(info);
  return read_stream(js, config, status);
}
