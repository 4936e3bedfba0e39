// The start of a club's own hub (vorak --club-hub): nats-server from the
// folder's hub.conf, then, under the set-up's identity, the stream, the
// positions' names' bucket and the club's values' buckets, which no position
// may make.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "base/why.h"
#include "platform/hub/hub_link.h"

// Starts `program` -c `config_file` as a child process; its pid, or -1 with
// `why` saying why.
pid_t start_hub_server(const std::string& program, const std::string& config_file, Why& why);

// Connects as `admin` (its urls, user and password) until the hub answers,
// `patience` runs out or `hub_runs` says the hub ended, and makes the stream
// (for the club log `identity`, when the hub has none) and the buckets. Ok
// when all are there, else why not.
Why make_club_stores(const HubConfig& admin, uint64_t identity, std::chrono::milliseconds patience,
                     const std::function<bool()>& hub_runs);
