// The hub link over NATS JetStream, through libnats (the C client).
//
// One worker thread does every step that may wait for the hub: connecting,
// making the stream or reading its facts again after every reconnect,
// taking the position's name, and sending the changes in order, a batch at
// a time without waiting between them, each until the hub acknowledges it. The library's own
// threads keep the connection (reconnecting without end), receive the club
// log and call back; a callback only notes what happened and wakes the
// worker or, through the inbox, the program. Nothing polls: the worker sleeps
// until an event, a queued change or its next timed step.
#pragma once

#include "platform/hub/club_values_link.h"
#include "platform/hub/hub_link.h"
#include "platform/wake_signal.h"

// Also the club's values beside the club log (nats_club_values.h), on the
// same connection.
class NatsHubLink : public HubLink, public ClubValuesLink {
 public:
  // `wake` is raised whenever news arrives; it must outlive the link.
  NatsHubLink(HubConfig config, WakeSignal& wake);
  // Gives the name back, tells the others and closes; waits at most for one
  // change in flight (ack_wait) and the library letting go of its handlers.
  ~NatsHubLink() override;
  NatsHubLink(const NatsHubLink&) = delete;
  NatsHubLink& operator=(const NatsHubLink&) = delete;

  void start(uint64_t after_sequence) override;
  uint64_t publish(const std::string& subject, const std::string& change_id, const std::vector<uint8_t>& data) override;
  HubNews take_news() override;
  void follow_club(uint64_t identity, int64_t stream_created_ns) override;
  std::vector<uint64_t> send_ahead(const std::vector<HubChange>& changes) override;
  uint64_t receive_again(uint64_t after_sequence) override;
  HubLinkStatus status() const override;

  void set_station(const std::vector<uint8_t>& value) override;
  void keep_station(const std::vector<uint8_t>& value) override;
  void set_place(const std::vector<uint8_t>& value) override;
  ClubValuesNews take_values() override;

 private:
  struct Core;
  Core* core_;  // kept, not freed, if the library never let go of it
};
