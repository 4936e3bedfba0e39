// The connection settings that every client of the club's hub shares: the
// hubs, the secret or the identity, the name the hub shows, the inboxes its
// replies come to, and how it keeps reaching a hub that went away.
#pragma once

#include <nats/nats.h>

#include <string>

#include "platform/hub/hub_link.h"

// Sets them on `options`; the callbacks and the certificates are the
// caller's. NATS_OK, or the library's first refusal.
natsStatus set_hub_connection(natsOptions* options, const HubConfig& config, const std::string& client_name,
                              const std::string& inboxes);
