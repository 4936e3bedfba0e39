// The hubs a position is pointed at: "nats://HOST:PORT" or "tls://HOST:PORT",
// several separated by commas for a cluster.
#pragma once

#include <string>
#include <vector>

#include "base/why.h"

struct HubUrls {
  Why why;  // the first address that is not one, in words; ok when every one is
  std::vector<std::string> urls;
  bool ok() const { return why.ok(); }
};

// Splits and checks a list of hub addresses. Refuses other schemes, a missing
// host, a port outside 1..65535, and user or password in the address (the
// secret comes from its file, never from the command line).
HubUrls parse_hub_urls(const std::string& list);

// The first of `urls` that a secret would cross a network to in clear: a
// nats:// address of a host other than this computer's own loopback
// (127.x.x.x, ::1, localhost); empty when each is tls:// or loopback.
std::string hub_in_clear(const std::vector<std::string>& urls);
