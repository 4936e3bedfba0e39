// The key-value buckets that positions keep on the club's hub.
#pragma once

#include <nats/nats.h>

#include <string>

#include "platform/hub/hub_link.h"

// The settings every bucket of the club is made with: one value a key, kept
// on disk, on as many hubs as the club's stream. `name` must outlive `wanted`.
void init_bucket(kvConfig& wanted, const HubConfig& config, const std::string& name);
