#include "platform/hub/nats_connect_options.h"

#include <vector>

natsStatus set_hub_connection(natsOptions* options, const HubConfig& config, const std::string& client_name,
                              const std::string& inboxes) {
  std::vector<const char*> servers;
  for (const std::string& url : config.urls) servers.push_back(url.c_str());
  const int64_t reconnect_ms = config.reconnect_wait.count();
  natsStatus status = natsOptions_SetServers(options, servers.data(), static_cast<int>(servers.size()));
  if (status == NATS_OK && !config.token.empty()) status = natsOptions_SetToken(options, config.token.c_str());
  if (status == NATS_OK && !config.user.empty())
    status = natsOptions_SetUserInfo(options, config.user.c_str(), config.password.c_str());
  if (status == NATS_OK) status = natsOptions_SetName(options, client_name.c_str());
  if (status == NATS_OK) status = natsOptions_SetCustomInboxPrefix(options, inboxes.c_str());
  if (status == NATS_OK) status = natsOptions_SetTimeout(options, config.connect_timeout.count());
  if (status == NATS_OK) status = natsOptions_SetMaxReconnect(options, -1);
  if (status == NATS_OK) status = natsOptions_SetReconnectWait(options, reconnect_ms);
  if (status == NATS_OK) status = natsOptions_SetReconnectJitter(options, reconnect_ms / 4, reconnect_ms / 2);
  if (status == NATS_OK) status = natsOptions_SetPingInterval(options, config.ping_interval.count());
  if (status == NATS_OK) status = natsOptions_SetMaxPingsOut(options, 2);
  if (status == NATS_OK) status = natsOptions_SetFailRequestsOnDisconnect(options, true);
  return status;
}
