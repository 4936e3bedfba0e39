#include "support/hub_link_probe.h"

#include <poll.h>

HubConfig test_hub_config(const std::vector<std::string>& urls, const std::string& position, const std::string& token) {
  using std::chrono::milliseconds;
  HubConfig config;
  config.urls = urls;
  config.position = position;
  config.token = token;
  config.connect_timeout = milliseconds(500);
  config.reconnect_wait = milliseconds(50);
  config.ack_wait = milliseconds(1000);
  config.retry_wait = milliseconds(50);
  config.refused_retry = milliseconds(200);
  config.ping_interval = milliseconds(2000);
  config.heartbeat = milliseconds(500);
  config.presence_interval = milliseconds(1000);
  config.presence_window = milliseconds(150);
  return config;
}

LinkProbe::LinkProbe(HubConfig config, uint64_t after_sequence, bool start)
    : link_(std::make_unique<NatsHubLink>(std::move(config), wake_)) {
  if (start) link_->start(after_sequence);
}

uint64_t LinkProbe::publish(const std::string& subject, const std::string& change_id, const std::string& text) {
  return link_->publish(subject, change_id, std::vector<uint8_t>(text.begin(), text.end()));
}

void LinkProbe::take() {
  HubNews news = link_->take_news();
  for (HubDelivery& delivery : news.deliveries) deliveries.push_back(std::move(delivery));
  for (HubAck& ack : news.acks) acks.push_back(std::move(ack));
  if (news.link_changed) ++link_changes;
  ClubValuesNews values = link_->take_values();
  if (values.station_changed) {
    ++stations_told;
    station.reset();
    if (values.station) station = std::string(values.station->begin(), values.station->end());
  }
  if (values.places_changed) {
    places.clear();
    for (const auto& entry : values.places) places[entry.first] = std::string(entry.second.begin(), entry.second.end());
  }
}

bool LinkProbe::wait_for(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point until = Clock::now() + patience;
  for (;;) {
    if (done()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{wake_.fd(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) > 0) {
      wake_.take();
      take();
    }
  }
}

std::string text_of(const HubDelivery& delivery) { return std::string(delivery.data.begin(), delivery.data.end()); }
