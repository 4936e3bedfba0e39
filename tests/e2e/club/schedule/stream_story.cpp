#include "e2e/club/schedule/stream_story.h"

#include <nats/nats.h>

#include <cstdint>
#include <sstream>

#include "domain/club/club_change.h"

namespace {

// A text member of a record: up to its NUL.
std::string record_text(const ClubRecord& record, size_t at, size_t size) {
  std::string text;
  for (size_t i = at; i < at + size && record[i] != 0; ++i) text += static_cast<char>(record[i]);
  return text;
}

// "E 1a2b-7 K1ABC 3B GA": the change's kind, the first digits of its
// instance and its counter, the contact as the change leaves it.
std::string change_words(const Change& change) {
  std::ostringstream words;
  const std::string instance = change_id_text(change.id).substr(0, 4);
  words << static_cast<char>(change.kind) << ' ' << instance << '-' << change.id.counter;
  if (change.kind != ChangeKind::kLog)
    words << " of " << change_id_text(change.contact).substr(0, 4) << '-' << change.contact.counter;
  if (change.kind != ChangeKind::kDelete) {
    words << ' ' << record_call(change.record) << ' ' << record_text(change.record, kRecordClass, 5) << ' '
          << record_text(change.record, kRecordSection, 5);
  }
  return words.str();
}

}  // namespace

std::string stream_story(const std::string& url, const std::string& stream) {
  natsConnection* connection = nullptr;
  if (natsConnection_ConnectTo(&connection, url.c_str()) != NATS_OK) return "no hub answers at " + url + "\n";
  std::ostringstream story;
  jsCtx* js = nullptr;
  jsStreamInfo* info = nullptr;
  if (natsConnection_JetStream(&js, connection, nullptr) != NATS_OK ||
      js_GetStreamInfo(&info, js, stream.c_str(), nullptr, nullptr) != NATS_OK) {
    story << "no stream " << stream << " at " << url << "\n";
  } else {
    for (uint64_t sequence = info->State.FirstSeq; sequence <= info->State.LastSeq; ++sequence) {
      natsMsg* message = nullptr;
      story << sequence << ' ';
      if (js_GetMsg(&message, js, stream.c_str(), sequence, nullptr, nullptr) != NATS_OK) {
        story << "not read\n";
        continue;
      }
      Change change;
      const ChangeCheck check = decode_change(reinterpret_cast<const uint8_t*>(natsMsg_GetData(message)),
                                              static_cast<size_t>(natsMsg_GetDataLength(message)), change);
      story << natsMsg_GetSubject(message) << ' ' << (check.ok() ? change_words(change) : check.why.reason) << "\n";
      natsMsg_Destroy(message);
    }
  }
  if (info != nullptr) jsStreamInfo_Destroy(info);
  if (js != nullptr) jsCtx_Destroy(js);
  natsConnection_Destroy(connection);
  return story.str();
}
