// The club log's stream on the hub, made when it is missing.
#pragma once

#include <nats/nats.h>

#include <cstdint>
#include <string>

#include "platform/hub/hub_link.h"

struct StreamCheck {
  bool ok = false;
  int replicas = 0;            // as the hub keeps it
  int64_t created_ns = 0;      // when the hub made the stream, by its clock (ns since 1970 UTC)
  uint64_t last_sequence = 0;  // the stream's last message then
  uint64_t identity = 0;       // the club log it was made for, from its description; 0: none named
  bool missing = false;        // the hub had no such stream: it was made now
  std::string error;           // why not, in words
};

// Makes the stream of `config` (file storage, its replicas, the log's
// subjects, changes up to max_message_bytes) for the club log `identity`,
// or accepts the one the hub has, whatever its other settings, when it
// takes the log's subjects. Several positions may do this at once: an equal
// stream is no error, and the first one made stands.
StreamCheck ensure_stream(jsCtx* js, const HubConfig& config, uint64_t identity);

// The stream's description naming the club log: "club log " and the
// identity as 16 lower-case hex digits.
std::string club_description(uint64_t identity);
// The identity a description names; 0 for any other text.
uint64_t club_identity_of(const char* description);

// Room for the headers (the change id) on top of a change's data.
constexpr int32_t kHeaderRoom = 512;
