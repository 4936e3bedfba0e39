// The link from one operating position to the club's hub. The changes this
// position makes go out to the club log; every change of every position,
// this one's too, comes back in the log's one order. The program talks to
// this interface only; NatsHubLink (nats_hub_link.h) is the real link.
//
// Nothing here waits for the network: publish() queues, the link's own
// threads connect, send and receive, and what they bring waits in the news
// until the program takes it on its own thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/why.h"

// The most that may wait in one subscription of the link for its handler;
// what the hub sends beyond it is dropped and counted.
struct PendingLimits {
  int messages;
  int bytes;
};

// How to reach the hub and how the club log is laid out on it.
struct HubConfig {
  std::vector<std::string> urls;                       // nats://HOST:PORT or tls://HOST:PORT; several for a cluster
  std::string token;                                   // the club's secret (see hub_secret.h); empty: the hub asks none
  std::string user;                                    // or this position's own identity on the hub, in place of it
  std::string password;                                // and its password
  std::string ca_file;                                 // certificates to trust for TLS; empty: the system's own
  std::string position;                                // this position's name; one holder at a time on the hub
  std::string stream = "VORAK";                        // the stream that keeps the club log
  std::string subject_root = "vorak";                  // subjects ROOT.log.> (the log) and ROOT.presence.>
  int replicas = 1;                                    // copies of the stream: 3 on a cluster of three hubs
  size_t max_message_bytes = 4096;                     // a larger change is refused here, and by the stream
  std::chrono::milliseconds connect_timeout{2000};     // one attempt to reach one hub
  std::chrono::milliseconds reconnect_wait{1000};      // between attempts after the hub is lost
  std::chrono::milliseconds ack_wait{2000};            // for the acknowledgement of one change
  std::chrono::milliseconds retry_wait{500};           // before a failed step is tried again
  std::chrono::milliseconds refused_retry{10000};      // before a new connection once the hub refused us
  std::chrono::milliseconds ping_interval{10000};      // a hub silent for two pings counts as lost
  std::chrono::milliseconds heartbeat{1000};           // the hub's idle beat to the receiving consumer
  std::chrono::milliseconds presence_interval{15000};  // between roll calls of the positions
  std::chrono::milliseconds presence_window{500};      // how long a roll call or a name check waits
  // A joining position takes a Field Day's club log (30 000 changes of a few
  // hundred bytes) well within the stream's; presence messages are a few bytes.
  PendingLimits stream_pending{65536, 32 << 20};
  PendingLimits presence_pending{1024, 1 << 20};
};

// One message of the club log, as the hub hands it over.
struct HubDelivery {
  std::string subject;    // as published: the part after ROOT.log.
  std::string change_id;  // the publisher's identity of the change; empty if it gave none
  std::vector<uint8_t> data;
  uint64_t sequence = 0;    // place in the stream: the log's order and the point to resume after
  int64_t hub_time_ns = 0;  // when the hub stored it, by the hub's clock (ns since 1970 UTC)
  uint64_t reception = 0;   // 0 from start(), then as receive_again() gave it
};

// What became of one published change.
struct HubAck {
  uint64_t ticket = 0;     // as publish() gave it
  uint64_t sequence = 0;   // its place in the stream; 0 when refused
  bool duplicate = false;  // the hub had it already (sent before under the same identity)
  Why why;                 // why the hub will never store it (not tried again); ok when it stored it

  bool ok() const { return why.ok(); }
};

// What arrived since the last take.
struct HubNews {
  std::vector<HubDelivery> deliveries;  // in stream order, none twice
  std::vector<HubAck> acks;             // in publish order
  bool link_changed = false;            // status() has something new to show
  bool empty() const { return deliveries.empty() && acks.empty() && !link_changed; }
};

enum class HubReach {
  kConnecting,    // never reached yet
  kConnected,     // the hub answers
  kReconnecting,  // lost; the link tries again by itself
  kRefused,       // the hub refused the secret; the link tries again now and then
};

// The link in a few facts, for the operator.
struct HubLinkStatus {
  HubReach reach = HubReach::kConnecting;
  bool ready = false;                 // connected, the stream there, the name held, receiving
  bool name_in_use = false;           // another position holds this name: nothing is sent or received
  std::string reason;                 // the last trouble in words; empty while all is well
  std::string server;                 // the hub reached, or last reached
  int positions = 0;                  // on the hub at the last roll call, this one included; 0: not known
  size_t waiting = 0;                 // changes given to publish() and not yet acknowledged
  uint64_t received_through = 0;      // the last stream sequence handed over
  uint64_t refused_deliveries = 0;    // messages of the stream not handed over (too large, no metadata)
  uint64_t dropped_messages = 0;      // messages the hub sent beyond the pending limits (the stream's come again)
  int stream_replicas = 0;            // copies the stream keeps, as the hub says
  int64_t stream_created_ns = 0;      // when the hub made the stream (its clock); 0: not known yet
  uint64_t stream_last_sequence = 0;  // the stream's last message when the link last found the stream
  uint64_t club_identity = 0;         // the club log the stream was made for; 0: not known (an older stream)
  uint64_t stream_checks = 0;         // times the link read the stream's facts: at set-up and every reconnect
  bool other_club = false;            // the stream belongs to another club log: nothing is sent or received
  bool lost_changes = false;          // the stream lost changes handed over here: sending waits for send_ahead()
  uint64_t stream_kept = 0;           // then: the last sequence it still holds of them (0: none, made anew)
  bool clock_known = false;           // clock_offset_ms has been measured
  int64_t clock_offset_ms = 0;        // the hub's clock minus ours, from this position's own changes
  bool secret_in_clear = false;       // a secret goes to a nats:// hub beyond this computer (hub_in_clear)
};

// A change for the hub, as publish() takes it.
struct HubChange {
  std::string subject;
  std::string change_id;
  std::vector<uint8_t> data;
};

class HubLink {
 public:
  virtual ~HubLink() = default;
  // Starts connecting on the link's threads and returns at once. Deliveries
  // begin after stream sequence `after_sequence` (0: the whole club log).
  virtual void start(uint64_t after_sequence) = 0;
  // Queues a change for the club log and gives its ticket (1, 2, ... in call
  // order), or 0 when it can never be sent: a subject that is not dot-separated
  // letters, digits, '-' and '_', an empty or unprintable change id, or data
  // over max_message_bytes. The change id is the hub's key for dropping a copy
  // sent twice (within its duplicate window).
  virtual uint64_t publish(const std::string& subject, const std::string& change_id,
                           const std::vector<uint8_t>& data) = 0;
  // Moves out what arrived. Take the wake signal first, then the news: what
  // comes after the take raises the signal again.
  virtual HubNews take_news() = 0;
  // The club log this position follows (0: none yet; the stream's own is
  // taken, and a stream made here is named with a new one), and when the
  // stream it followed was made (0: not known). A stream of another club
  // log is neither sent to nor received from; one made since, or holding
  // less than was handed over, is told in the status (lost_changes).
  virtual void follow_club(uint64_t identity, int64_t stream_created_ns) = 0;
  // Queues changes ahead of every change not yet sent, in order, and lets
  // sending go on after a stream that lost changes; gives their tickets.
  // Until receive_again(), the stream is not measured against what the one
  // before handed over (a healed stream is shorter: no edits in between).
  virtual std::vector<uint64_t> send_ahead(const std::vector<HubChange>& changes) = 0;
  // Hands the stream over again from after `after_sequence`, as if from the
  // start; gives the reception number its deliveries carry (those of before
  // carry a lower one).
  virtual uint64_t receive_again(uint64_t after_sequence) = 0;
  virtual HubLinkStatus status() const = 0;
};
