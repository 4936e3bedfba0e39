// The club log's stream on the hub, made when it is missing.
#pragma once

#include <nats/nats.h>

#include <cstdint>
#include <string>

#include "base/why.h"
#include "platform/hub/hub_link.h"

struct StreamCheck {
  Why why;                     // why the stream cannot be used; ok when it can
  int replicas = 0;            // as the hub keeps it
  int64_t created_ns = 0;      // when the hub made the stream, by its clock (ns since 1970 UTC)
  uint64_t last_sequence = 0;  // the stream's last message then
  uint64_t identity = 0;       // the club log it was made for, from its description; 0: none named
  bool missing = false;        // the hub had no such stream: it was made now

  bool ok() const { return why.ok(); }
};

// Accepts the stream the hub has, whatever its other settings, when it takes
// the log's subjects, or makes the stream of `config` (file storage, its
// replicas, the log's subjects, changes up to max_message_bytes, the limits
// below) for the club log `identity` when the hub has none and lets this
// identity make one (a hub of one token: a club's own hub makes it at its
// start, make_club_stream). Several positions may do this at once: an equal
// stream is no error, and the first one made stands.
StreamCheck ensure_stream(jsCtx* js, const HubConfig& config, uint64_t identity);

// The stream's description naming the club log: "club log " and the
// identity as 16 lower-case hex digits.
std::string club_description(uint64_t identity);
// The identity a description names; 0 for any other text.
uint64_t club_identity_of(const char* description);

// The stream as a club's own hub keeps it, made or brought to these limits
// by the set-up's identity: a Field Day's size, no message dropped to make
// room (the hub refuses what exceeds them) and no one position able to fill
// it for the others. A stream it makes is named for the club log
// `identity`; one the hub has keeps its name.
StreamCheck make_club_stream(jsCtx* js, const HubConfig& config, uint64_t identity);

constexpr int64_t kClubStreamBytes = int64_t{256} << 20;
constexpr int64_t kClubStreamMessages = 2000000;
constexpr int64_t kClubStreamMessagesPerPosition = 200000;

// Room for the headers (the change id) on top of a change's data.
constexpr int32_t kHeaderRoom = 512;
