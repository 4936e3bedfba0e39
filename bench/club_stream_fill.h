// Contacts for the club benchmarks: records as the program writes them, and
// a hub's stream filled with a club log of many contacts.
#pragma once

#include <nats/nats.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "domain/club/club_change.h"
#include "domain/club/club_identity.h"
#include "support/club_records.h"

// Fills the hub's stream with `count` contacts of 10 positions, straight
// through the client library (much faster than one link sending one at a time).
// The stream must be there (made by a position's link). `log_of` gives
// the band and mode of the i-th contact.
// A hub with users takes the identity `user` (one that may write for every
// position: the admin of the club's own hub).
inline bool fill_stream(const std::string& url, size_t count, const std::function<LogRef(size_t)>& log_of,
                        const std::string& user = "", const std::string& password = "") {
  natsConnection* connection = nullptr;
  jsCtx* js = nullptr;
  natsOptions* connect = nullptr;
  natsOptions_Create(&connect);
  natsOptions_SetURL(connect, url.c_str());
  if (!user.empty()) natsOptions_SetUserInfo(connect, user.c_str(), password.c_str());
  const natsStatus reached = natsConnection_Connect(&connection, connect);
  natsOptions_Destroy(connect);
  if (reached != NATS_OK) return false;
  jsOptions options;
  jsOptions_Init(&options);
  options.PublishAsync.MaxPending = 4096;
  natsConnection_JetStream(&js, connection, &options);
  for (size_t i = 0; i < count; ++i) {
    Change c;
    c.origin = "TENT-" + std::to_string(i % 10);
    c.id = {0x2000 + i % 10, static_cast<uint32_t>(i / 10 + 1)};
    c.contact = c.id;
    c.log = log_of(i);
    c.record = record_of("W" + std::to_string(i) + "X");
    const std::vector<uint8_t> data = encode_change(c);
    const std::string id = change_id_text(c.id);
    jsPubOptions pub;
    jsPubOptions_Init(&pub);
    pub.MsgId = id.c_str();
    if (js_PublishAsync(js, ("vorak.log." + c.origin).c_str(), data.data(), static_cast<int>(data.size()), &pub) !=
        NATS_OK)
      return false;
  }
  jsPubOptions done;
  jsPubOptions_Init(&done);
  done.MaxWait = 30000;
  const bool ok = js_PublishAsyncComplete(js, &done) == NATS_OK;
  jsCtx_Destroy(js);
  natsConnection_Destroy(connection);
  return ok;
}
