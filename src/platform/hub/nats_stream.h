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
  std::string error;           // why not, in words
};

// Makes the stream of `config` (file storage, its replicas, the log's
// subjects, changes up to max_message_bytes) or accepts the one the hub has,
// whatever its other settings, when it takes the log's subjects. Several
// positions may do this at once: an equal stream is no error.
StreamCheck ensure_stream(jsCtx* js, const HubConfig& config);

// Room for the headers (the change id) on top of a change's data.
constexpr int32_t kHeaderRoom = 512;
