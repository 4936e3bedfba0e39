#include "platform/hub/club_hub_start.h"

#include <nats/nats.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/hub/nats_club_values.h"
#include "platform/hub/nats_presence.h"
#include "platform/hub/nats_stream.h"
#include "platform/hub/nats_trouble.h"

namespace {

constexpr std::chrono::milliseconds kRetry{200};

natsConnection* connect_once(const HubConfig& admin, std::string& error) {
  natsOptions* options = nullptr;
  if (natsOptions_Create(&options) != NATS_OK) {
    error = "no memory";
    return nullptr;
  }
  std::vector<const char*> servers;
  for (const std::string& url : admin.urls) servers.push_back(url.c_str());
  natsStatus status = natsOptions_SetServers(options, servers.data(), static_cast<int>(servers.size()));
  if (status == NATS_OK) status = natsOptions_SetUserInfo(options, admin.user.c_str(), admin.password.c_str());
  if (status == NATS_OK) status = natsOptions_SetTimeout(options, admin.connect_timeout.count());
  if (status == NATS_OK) status = natsOptions_SetName(options, "vorak club set-up");
  natsConnection* connection = nullptr;
  if (status == NATS_OK) status = natsConnection_Connect(&connection, options);
  natsOptions_Destroy(options);
  if (status != NATS_OK) {
    error = nats_trouble(status);
    return nullptr;
  }
  return connection;
}

}  // namespace

pid_t start_hub_server(const std::string& program, const std::string& config_file, Why& why) {
  const pid_t pid = fork();
  if (pid < 0) {
    why = Why::because("cannot start " + program + ": " + std::strerror(errno));
    return -1;
  }
  if (pid == 0) {
    // The hub ends with the command that runs it, never left behind unwatched.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const char* argv[] = {program.c_str(), "-c", config_file.c_str(), nullptr};
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  return pid;
}

Why make_club_stores(const HubConfig& admin, uint64_t identity, std::chrono::milliseconds patience,
                     const std::function<bool()>& hub_runs) {
  const auto until = std::chrono::steady_clock::now() + patience;
  std::string error;
  natsConnection* connection = nullptr;
  while ((connection = connect_once(admin, error)) == nullptr) {
    if (!hub_runs()) return Why::because("the hub ended at its start (its log says why)");
    if (std::chrono::steady_clock::now() >= until) return Why::because("the hub did not answer: " + error);
    std::this_thread::sleep_for(kRetry);
  }
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = admin.ack_wait.count();
  jsCtx* js = nullptr;
  Why why;
  // JetStream answers a moment after the hub takes connections.
  for (;;) {
    if (js == nullptr && natsConnection_JetStream(&js, connection, &options) != NATS_OK) {
      js = nullptr;
      why = Why::because("no memory");
      break;
    }
    const StreamCheck stream = make_club_stream(js, admin, identity);
    why = stream.ok() ? make_names_bucket(js, admin) : stream.why;
    if (why.ok()) why = make_club_values_buckets(js, admin);
    if (why.ok() || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(kRetry);
  }
  if (js != nullptr) jsCtx_Destroy(js);
  natsConnection_Close(connection);
  natsConnection_Destroy(connection);
  return why;
}
