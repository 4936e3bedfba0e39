// libnats failures in words for the link row.
#pragma once

#include <nats/nats.h>

#include <string>

// What went wrong with the call that just returned `status` on this thread:
// the library's own text for it, and the hub's reason when there is one;
// a certificate of another host than the address's is said first.
std::string nats_trouble(natsStatus status);
