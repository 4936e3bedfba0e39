#include "entry/club_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "domain/club/club_identity.h"
#include "platform/hub/hub_secret.h"
#include "platform/hub/hub_urls.h"

namespace {

// The options and where each value goes.
struct ClubOption {
  const char* name;
  int slot;  // 0 the hubs, 1 the secret file, 2 the position, 3 the certificates
};
constexpr ClubOption kClubOptions[] = {{"--hub", 0}, {"--hub-secret", 1}, {"--position", 2}, {"--hub-ca", 3}};
constexpr int kClubOptionCount = 4;

// The option that `argument` is (with "=VALUE" or alone), or null.
const ClubOption* club_option_of(const char* argument, const char** inline_value) {
  for (const ClubOption& option : kClubOptions) {
    const size_t length = std::strlen(option.name);
    if (std::strncmp(argument, option.name, length) != 0) continue;
    if (argument[length] == '\0') {
      *inline_value = nullptr;
      return &option;
    }
    if (argument[length] == '=') {
      *inline_value = argument + length + 1;
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

std::string take_club_options(int& argc, char** argv, ClubOptions& given, std::string& secret_file) {
  std::string values[kClubOptionCount];
  bool named[kClubOptionCount] = {false, false, false, false};
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* inline_value = nullptr;
    const ClubOption* option = club_option_of(argv[i], &inline_value);
    if (option == nullptr) {
      argv[kept++] = argv[i];
      continue;
    }
    if (inline_value == nullptr) {
      if (i + 1 >= argc) return std::string(option->name) + " needs a value";
      inline_value = argv[++i];
    }
    if (named[option->slot]) return std::string(option->name) + " is named twice";
    if (*inline_value == '\0') return std::string(option->name) + " needs a value";
    named[option->slot] = true;
    values[option->slot] = inline_value;
  }
  argc = kept;
  argv[argc] = nullptr;
  if (named[0]) {
    HubUrls urls = parse_hub_urls(values[0]);
    if (!urls.ok) return "--hub: " + urls.error;
    given.hub_urls = urls.urls;
  }
  secret_file = values[1];
  given.position = values[2];
  given.ca_file = values[3];
  return {};
}

std::string settle_club_options(ClubOptions& options, std::string secret_file,
                                const char* (*environment)(const char* name), const std::string& host_name) {
  const auto from_environment = [environment](const char* name) {
    const char* value = environment(name);
    return value == nullptr ? std::string() : std::string(value);
  };
  if (options.hub_urls.empty()) {
    const std::string hubs = from_environment("VORAK_HUB");
    if (!hubs.empty()) {
      HubUrls urls = parse_hub_urls(hubs);
      if (!urls.ok) return "VORAK_HUB: " + urls.error;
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
    if (!secret.ok) return "the hub's secret " + secret_file + ": " + secret.error;
    options.token = secret.token;
  }
  if (!options.ca_file.empty() && access(options.ca_file.c_str(), R_OK) != 0)
    return "the hub's certificates " + options.ca_file + ": " + std::strerror(errno);
  if (options.position.empty()) {
    options.position = position_name_from_host(host_name);
    if (options.position.empty())
      return "the host name '" + host_name + "' makes no position name: name one with --position";
  } else {
    const std::string name = position_name_from(options.position);
    if (name.empty())
      return "position '" + options.position + "': 1 to 15 letters, digits and '-' make a position's name";
    options.position = name;
  }
  return {};
}

int read_club_options(const char* program, int& argc, char** argv, ClubOptions& options) {
  const int given = argc;
  std::string secret_file;
  std::string fault = take_club_options(argc, argv, options, secret_file);
  const bool named = argc != given;
  if (fault.empty() && named && argc > 1)
    fault = std::string("--hub, --hub-secret, --position and --hub-ca go with no other argument, not with ") + argv[1];
  if (fault.empty() && argc == 1) {
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    fault = settle_club_options(
        options, secret_file, [](const char* name) -> const char* { return std::getenv(name); }, host);
  }
  if (fault.empty()) return 0;
  std::fprintf(stderr, "%s: %s\n", program, fault.c_str());
  return 2;
}
