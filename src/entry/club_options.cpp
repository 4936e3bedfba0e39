#include "entry/club_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "domain/club/club_identity.h"
#include "entry/value_options.h"
#include "platform/hub/hub_secret.h"
#include "platform/hub/hub_urls.h"

Why take_club_options(int& argc, char** argv, ClubOptions& given, std::string& secret_file) {
  std::string hubs;
  const std::vector<ValueOption> options = {{"--hub", &hubs, true},
                                            {"--hub-secret", &secret_file, true},
                                            {"--position", &given.position, true},
                                            {"--hub-ca", &given.ca_file, true}};
  int taken = 0;
  if (Why why = take_value_options(argc, argv, options, taken); !why.ok()) return why;
  if (!hubs.empty()) {
    HubUrls urls = parse_hub_urls(hubs);
    if (!urls.ok()) return urls.why.within("--hub: ");
    given.hub_urls = urls.urls;
  }
  return {};
}

Why settle_club_options(ClubOptions& options, std::string secret_file, const char* (*environment)(const char* name),
                        const std::string& host_name) {
  const auto from_environment = [environment](const char* name) {
    const char* value = environment(name);
    return value == nullptr ? std::string() : std::string(value);
  };
  if (options.hub_urls.empty()) {
    const std::string hubs = from_environment("VORAK_HUB");
    if (!hubs.empty()) {
      HubUrls urls = parse_hub_urls(hubs);
      if (!urls.ok()) return urls.why.within("VORAK_HUB: ");
      options.hub_urls = urls.urls;
    }
  }
  if (secret_file.empty()) secret_file = from_environment("VORAK_HUB_SECRET_FILE");
  if (options.position.empty()) options.position = from_environment("VORAK_POSITION");
  if (options.ca_file.empty()) options.ca_file = from_environment("VORAK_HUB_CA_FILE");
  // Without a hub the other two mean nothing, and nothing is read.
  if (!options.club()) return {};
  if (!secret_file.empty()) {
    HubSecret secret = read_hub_secret(secret_file);
    if (!secret.ok()) return secret.why.within("the hub's secret " + secret_file + ": ");
    options.token = secret.token;
    options.user = secret.user;
    options.password = secret.password;
  }
  if (!options.ca_file.empty() && access(options.ca_file.c_str(), R_OK) != 0)
    return Why::because("the hub's certificates " + options.ca_file + ": " + std::strerror(errno));
  // A position's own credentials name it: the hub lets that name alone write.
  const bool own_name = !options.user.empty() && is_position_name(options.user);
  if (own_name && !options.position.empty() && position_name_from(options.position) != options.user)
    return Why::because("position '" + options.position + "': the secret " + secret_file + " is position " +
                        options.user + "'s own; start it as " + options.user + " or with that position's secret");
  if (own_name) {
    options.position = options.user;
  } else if (options.position.empty()) {
    options.position = position_name_from_host(host_name);
    if (options.position.empty())
      return Why::because("the host name '" + host_name + "' makes no position name: name one with --position");
  } else {
    const std::string name = position_name_from(options.position);
    if (name.empty())
      return Why::because("position '" + options.position +
                          "': 1 to 15 letters, digits and '-' make a position's name");
    options.position = name;
  }
  return {};
}

int read_club_options(const char* program, int& argc, char** argv, ClubOptions& options) {
  const int given = argc;
  std::string secret_file;
  Why why = take_club_options(argc, argv, options, secret_file);
  const bool named = argc != given;
  if (why.ok() && named && argc > 1)
    why = Why::because(
        std::string("--hub, --hub-secret, --position and --hub-ca go with no other argument, not with ") + argv[1]);
  if (why.ok() && argc == 1) {
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    why = settle_club_options(
        options, secret_file, [](const char* name) -> const char* { return std::getenv(name); }, host);
  }
  if (why.ok() && options.club() && !options.user.empty() && !is_position_name(options.user))
    why = Why::because("the secret of " + options.user +
                       " may only watch the club log; a position needs its own (NAME.secret)");
  if (why.ok()) return 0;
  std::fprintf(stderr, "%s: %s\n", program, why.reason.c_str());
  return 2;
}

HubConfig hub_config_of(const ClubOptions& options) {
  HubConfig config;
  config.urls = options.hub_urls;
  config.token = options.token;
  config.user = options.user;
  config.password = options.password;
  config.position = options.position;
  config.ca_file = options.ca_file;
  config.replicas = options.hub_urls.size() >= 3 ? 3 : 1;
  return config;
}
