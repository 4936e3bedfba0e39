#include "entry/club_setup.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "domain/club/club_hub_plan.h"
#include "domain/club/club_identity.h"
#include "entry/value_options.h"
#include "platform/hub/club_hub_start.h"
#include "platform/hub/club_setup_files.h"
#include "platform/hub/hub_secret.h"

namespace {

constexpr const char* kConfigName = "hub.conf";
constexpr const char* kStoreName = "store";
constexpr const char* kSecretSuffix = ".secret";
constexpr const char* kIdentityName = "club.identity";
constexpr size_t kIdentityDigits = 16;
constexpr std::chrono::milliseconds kHubPatience{30000};

// The hub's pid, for the handler that hands it the signal to end.
volatile sig_atomic_t hub_pid = 0;

void hand_on(int signal_number) {
  if (hub_pid > 0) kill(static_cast<pid_t>(hub_pid), signal_number);
}

// The club log this hub folder keeps: named once, so that a stream made again
// after a wiped store is the same club log, which the positions heal. 0, with
// `why` saying why, when it can be neither read nor made.
uint64_t club_log_identity(const std::string& dir, Why& why) {
  std::ifstream in(dir + "/" + kIdentityName);
  std::string text;
  if (in) {
    std::getline(in, text);
    if (text.size() == kIdentityDigits && text.find_first_not_of("0123456789abcdef") == std::string::npos) {
      const uint64_t identity = std::strtoull(text.c_str(), nullptr, 16);
      if (identity != 0) return identity;
    }
    why = Why::because(dir + "/" + kIdentityName + " names no club log");
    return 0;
  }
  uint64_t identity = 0;
  while (identity == 0) {
    text = random_password().substr(0, kIdentityDigits);
    if (text.size() != kIdentityDigits) {
      why = Why::because("no random numbers from the kernel");
      return 0;
    }
    identity = std::strtoull(text.c_str(), nullptr, 16);
  }
  why = write_private_file(dir, kIdentityName, text + "\n");
  return why.ok() ? identity : 0;
}

int fault(const Edition& edition, const std::string& text, int status) {
  std::fprintf(stderr, "%s: %s\n", edition.program, text.c_str());
  return status;
}

// ADDRESS:PORT with an IPv4 address or a host name and a port of 1 to 65535.
bool listen_address(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
  }
  const std::string port = text.substr(colon + 1);
  if (port.find_first_not_of("0123456789") != std::string::npos) return false;
  const long number = std::strtol(port.c_str(), nullptr, 10);
  return number >= 1 && number <= 65535;
}

// A folder's path that the hub's config may hold in quotes.
bool plain_path(const std::string& path) { return path.find_first_of("\"\\\n\r$") == std::string::npos; }

// The secrets the folder holds already: user -> password; `why` says why
// when one of them cannot be read.
std::map<std::string, std::string> secrets_in(const std::string& dir, Why& why) {
  std::map<std::string, std::string> secrets;
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return secrets;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    const size_t suffix = std::string(kSecretSuffix).size();
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kSecretSuffix) != 0) continue;
    const std::string user = name.substr(0, name.size() - suffix);
    const HubSecret secret = read_hub_secret(dir + "/" + name);
    if (!secret.ok() || secret.user != user) {
      why = secret.ok() ? Why::because(dir + "/" + name + ": not the secret of " + user)
                        : secret.why.within(dir + "/" + name + ": ");
      break;
    }
    secrets[user] = secret.password;
  }
  closedir(folder);
  return secrets;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The listen line of a hub.conf that --club-setup wrote.
std::string listen_of(const std::string& config_file) {
  std::ifstream in(config_file);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 8, "listen: ") == 0) return line.substr(8);
  return "";
}

}  // namespace

ClubSetupArguments parse_club_setup_arguments(int argc, char** argv) {
  ClubSetupArguments args;
  std::string positions;
  std::string listen;
  const std::vector<ValueOption> options = {
      {"--club-setup", &args.dir, true}, {"--positions", &positions, true}, {"--listen", &listen, true}};
  int taken = 0;
  args.why = take_value_options(argc, argv, options, taken);
  if (!args.ok()) return args;
  if (argc > 1) {
    args.why = Why::because(std::string("--club-setup takes no argument ") + argv[1]);
  } else if (positions.empty()) {
    args.why = Why::because("--club-setup needs --positions NAME[,NAME...]");
  } else if (!listen.empty() && !listen_address(listen)) {
    args.why = Why::because("--listen " + listen + ": ADDRESS:PORT, as 0.0.0.0:4222");
  }
  if (!listen.empty()) args.listen = listen;
  std::stringstream list(positions);
  std::string given;
  while (args.ok() && std::getline(list, given, ',')) {
    const std::string name = position_name_from(given);
    if (name.empty()) {
      args.why = Why::because("position '" + given + "': 1 to 15 letters, digits and '-' make a position's name");
    } else if (std::find(args.positions.begin(), args.positions.end(), name) == args.positions.end()) {
      args.positions.push_back(name);
    }
  }
  return args;
}

int club_setup_main(const Edition& edition, int argc, char** argv) {
  const ClubSetupArguments args = parse_club_setup_arguments(argc, argv);
  if (!args.ok()) return fault(edition, args.why.reason, 2);
  Why why = make_private_folder(args.dir);
  if (!why.ok()) return fault(edition, why.reason, 1);
  char* resolved = realpath(args.dir.c_str(), nullptr);
  if (resolved == nullptr) return fault(edition, "cannot find the folder " + args.dir, 1);
  const std::string dir = resolved;
  free(resolved);
  if (!plain_path(dir)) return fault(edition, "the folder's path may hold no quote, backslash, '$' or line end", 2);

  std::map<std::string, std::string> secrets = secrets_in(dir, why);
  if (!why.ok()) return fault(edition, why.reason, 1);
  std::vector<HubUser> users = {{kAdminUser, HubRole::kAdmin, ""}, {kWatcherUser, HubRole::kWatcher, ""}};
  std::vector<std::string> positions;
  for (const auto& secret : secrets)
    if (is_position_name(secret.first)) positions.push_back(secret.first);
  for (const std::string& name : args.positions)
    if (secrets.count(name) == 0) positions.push_back(name);
  std::sort(positions.begin(), positions.end());
  for (const std::string& name : positions) users.push_back({name, HubRole::kPosition, ""});
  for (HubUser& user : users) {
    std::string& password = secrets[user.name];
    if (password.empty()) {
      password = random_password();
      if (password.empty()) return fault(edition, "the kernel gives no random bytes", 1);
      why = write_private_file(dir, user.name + kSecretSuffix, user.name + ":" + password + "\n");
      if (!why.ok()) return fault(edition, why.reason, 1);
    }
    user.password_hash = bcrypt_hash(password);
    if (user.password_hash.empty()) return fault(edition, "cannot make a bcrypt hash of a password", 1);
  }
  why = make_private_folder(dir + "/" + kStoreName);
  if (why.ok())
    why = write_private_file(dir, kConfigName, hub_config_text(HubNames(), args.listen, dir + "/" + kStoreName, users));
  if (!why.ok()) return fault(edition, why.reason, 1);

  const std::string port = args.listen.substr(args.listen.rfind(':') + 1);
  const std::string host =
      args.listen.compare(0, 8, "0.0.0.0:") == 0 ? "HUB-ADDRESS" : args.listen.substr(0, args.listen.rfind(':'));
  std::printf("The club's hub is set up in %s for %s.\n\n", dir.c_str(), joined(positions).c_str());
  std::printf("Start the hub on this computer (it makes the club log once it runs):\n  %s --club-hub %s\n\n",
              edition.program, dir.c_str());
  std::printf("Copy each position's secret file to its computer (mode 600) and start it:\n");
  for (const std::string& name : positions)
    std::printf("  %s --hub nats://%s:%s --hub-secret %s%s\n", edition.program, host.c_str(), port.c_str(),
                name.c_str(), kSecretSuffix);
  std::printf("\nTools that only watch the club log take %s/%s%s.\n", dir.c_str(), kWatcherUser, kSecretSuffix);
  return 0;
}

int club_hub_main(const Edition& edition, int argc, char** argv) {
  std::string given;
  const std::vector<ValueOption> options = {{"--club-hub", &given, true}};
  int taken = 0;
  Why why = take_value_options(argc, argv, options, taken);
  if (why.ok() && argc > 1) why = Why::because(std::string("--club-hub takes no argument ") + argv[1]);
  if (!why.ok()) return fault(edition, why.reason, 2);
  const std::string dir = given;
  const std::string config_file = dir + "/" + kConfigName;
  const std::string listen = listen_of(config_file);
  if (listen.empty()) return fault(edition, config_file + " is no hub.conf of --club-setup", 1);
  const HubSecret admin = read_hub_secret(dir + "/" + kAdminUser + kSecretSuffix);
  if (!admin.ok() || admin.user != kAdminUser) return fault(edition, "the hub's own secret: " + admin.why.reason, 1);
  const uint64_t identity = club_log_identity(dir, why);
  if (identity == 0) return fault(edition, why.reason, 1);

  HubConfig config;
  const std::string host = listen.substr(0, listen.rfind(':'));
  config.urls = {"nats://" + (host == "0.0.0.0" ? std::string("127.0.0.1") : host) + listen.substr(listen.rfind(':'))};
  config.user = admin.user;
  config.password = admin.password;

  struct sigaction hand;
  hand.sa_handler = hand_on;
  sigemptyset(&hand.sa_mask);
  hand.sa_flags = SA_RESTART;
  sigaction(SIGINT, &hand, nullptr);
  sigaction(SIGTERM, &hand, nullptr);
  const pid_t pid = start_hub_server("nats-server", config_file, why);
  if (pid < 0) return fault(edition, why.reason, 1);
  hub_pid = pid;
  int status = 0;
  bool ended = false;
  const auto hub_runs = [&] {
    ended = ended || waitpid(pid, &status, WNOHANG) == pid;
    return !ended;
  };
  why = make_club_stores(config, identity, kHubPatience, hub_runs);
  if (!why.ok()) {
    if (!ended) kill(pid, SIGTERM);
  } else {
    std::printf("The hub runs (pid %d) at %s with the club log's stream.\n", static_cast<int>(pid), listen.c_str());
    std::fflush(stdout);
  }
  while (!ended && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  hub_pid = 0;
  if (!why.ok()) return fault(edition, why.reason, 1);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
