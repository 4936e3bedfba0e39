// A hub link under test with everything it brought, taken the way the
// program takes it: after its wake signal, never by polling the link.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hub/nats_hub_link.h"
#include "platform/wake_signal.h"

// Short waits everywhere, so a test sees a reconnect in milliseconds.
HubConfig test_hub_config(const std::vector<std::string>& urls, const std::string& position,
                          const std::string& token = "");

class LinkProbe {
 public:
  // Makes the link and starts it after `after_sequence` unless told not to.
  explicit LinkProbe(HubConfig config, uint64_t after_sequence = 0, bool start = true);

  NatsHubLink& link() { return *link_; }
  HubLinkStatus status() const { return link_->status(); }
  uint64_t publish(const std::string& subject, const std::string& change_id, const std::string& text);
  // Takes news whenever the wake signal rises until `done` holds; false when
  // `patience` ran out first.
  bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds patience = std::chrono::seconds(15));
  bool wait_ready() {
    return wait_for([this] { return status().ready; });
  }
  bool wait_deliveries(size_t count) {
    return wait_for([this, count] { return deliveries.size() >= count; });
  }
  bool wait_acks(size_t count) {
    return wait_for([this, count] { return acks.size() >= count; });
  }
  // Ends the link (leaves the hub) before the probe goes.
  void close() { link_.reset(); }

  std::vector<HubDelivery> deliveries;
  std::vector<HubAck> acks;
  int link_changes = 0;
  // The club's values as the link last told them.
  std::optional<std::string> station;  // none: the hub holds none, or nothing told yet
  int stations_told = 0;
  std::map<std::string, std::string> places;

 private:
  void take();

  WakeSignal wake_;
  std::unique_ptr<NatsHubLink> link_;
};

// The text of a delivery's data.
std::string text_of(const HubDelivery& delivery);
