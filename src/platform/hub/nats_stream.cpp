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

constexpr char kDescriptionLead[] = "club log ";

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
  StreamCheck check;
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  // Read first: the stream as it stands, so that one made by another
  // position (or for another club log) is never taken for ours.
  natsStatus status = js_GetStreamInfo(&info, js, config.stream.c_str(), nullptr, &code);
  if (status == NATS_OK) {
    if (!takes_subjects(info, log_subjects(config.subject_root))) {
      check.error = "the hub's stream " + config.stream + " does not take " + log_subjects(config.subject_root);
    } else {
      check.ok = true;
      note_stream(info, check);
    }
    jsStreamInfo_Destroy(info);
    return check;
  }
  if (code != JSStreamNotFoundErr && status != NATS_NOT_FOUND) {
    check.error = "cannot read the stream " + config.stream + ": " + nats_trouble(status);
    return check;
  }
  check.missing = true;
  const std::string description = club_description(identity);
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
  wanted.Description = description.c_str();

  status = js_AddStream(&info, js, &wanted, nullptr, &code);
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
