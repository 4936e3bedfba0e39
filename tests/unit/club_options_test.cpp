// The options of a position of a club log: taken out of the command line,
// completed from the environment and the host name, and checked.
#include "entry/club_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

std::map<std::string, std::string> environment_now;

const char* from_environment(const char* name) {
  auto found = environment_now.find(name);
  return found == environment_now.end() ? nullptr : found->second.c_str();
}

struct Taken {
  std::string fault;
  ClubOptions options;
  std::vector<std::string> left;  // the other arguments, in order
};

// The command line through both steps, as main runs them.
Taken take(std::vector<std::string> args, std::map<std::string, std::string> environment = {},
           const std::string& host = "tent-2.field.lan") {
  environment_now = std::move(environment);
  std::vector<char*> argv;
  std::string program = "vorak";
  argv.push_back(&program[0]);
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size()) - 1;
  Taken taken;
  std::string secret_file;
  taken.fault = take_club_options(argc, argv.data(), taken.options, secret_file).reason;
  for (int i = 1; i < argc; ++i) taken.left.push_back(argv[static_cast<size_t>(i)]);
  if (taken.fault.empty()) taken.fault = settle_club_options(taken.options, secret_file, from_environment, host).reason;
  return taken;
}

TEST(ClubOptions, TheHubThePositionAndTheirDefaults) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> environment;
    std::vector<std::string> urls;
    const char* position;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"none: alone", {}, {}, {}, "", {}},
      {"a hub, the host's name", {"--hub", "nats://127.0.0.1:4222"}, {}, {"nats://127.0.0.1:4222"}, "TENT-2", {}},
      {"a cluster, a name in lower case",
       {"--hub=nats://a:4222,nats://b:4222,tls://c:4222", "--position=cw-1"},
       {},
       {"nats://a:4222", "nats://b:4222", "tls://c:4222"},
       "CW-1",
       {}},
      {"the environment",
       {},
       {{"VORAK_HUB", "nats://h:4222"}, {"VORAK_POSITION", "gota"}},
       {"nats://h:4222"},
       "GOTA",
       {}},
      {"the command line before the environment",
       {"--hub", "nats://x:1", "--position", "ONE"},
       {{"VORAK_HUB", "nats://h:4222"}, {"VORAK_POSITION", "TWO"}},
       {"nats://x:1"},
       "ONE",
       {}},
      {"other arguments stay", {"--cabrillo", "out.log"}, {}, {}, "", {"--cabrillo", "out.log"}},
  };
  for (const Case& k : cases) {
    const Taken taken = take(k.args, k.environment);
    EXPECT_EQ("", taken.fault) << k.what;
    EXPECT_EQ(k.urls, taken.options.hub_urls) << k.what;
    EXPECT_EQ(k.urls.empty() ? std::string() : std::string(k.position), k.urls.empty() ? "" : taken.options.position)
        << k.what;
    EXPECT_EQ(k.left, taken.left) << k.what;
  }
}

TEST(ClubOptions, ValuesThatAreNotFitAreTold) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> environment;
    const char* host;
    const char* fault;
  };
  const Case cases[] = {
      {{"--hub"}, {}, "h", "--hub needs a value"},
      {{"--hub="}, {}, "h", "--hub needs a value"},
      {{"--hub", "nats://a:1", "--hub", "nats://b:1"}, {}, "h", "--hub is named twice"},
      {{"--hub", "http://a:1"}, {}, "h", "--hub: "},
      {{"--hub", "nats://user:pw@a:1"}, {}, "h", "--hub: "},
      {{}, {{"VORAK_HUB", "a:1"}}, "h", "VORAK_HUB: "},
      {{"--hub", "nats://a:1", "--position", "no spaces"}, {}, "h", "position 'no spaces'"},
      {{"--hub", "nats://a:1", "--position", "SIXTEEN-LETTERS-"}, {}, "h", "position 'SIXTEEN-LETTERS-'"},
      {{"--hub", "nats://a:1"}, {}, "", "makes no position name"},
      {{"--hub", "nats://a:1", "--hub-secret", "/no/such/file"}, {}, "h", "the hub's secret /no/such/file"},
      {{}, {{"VORAK_HUB", "nats://a:1"}, {"VORAK_HUB_SECRET_FILE", "/no/such/file"}}, "h", "the hub's secret"},
      {{"--hub", "tls://a:1", "--hub-ca", "/no/such/file"}, {}, "h", "the hub's certificates /no/such/file: "},
      {{}, {{"VORAK_HUB", "tls://a:1"}, {"VORAK_HUB_CA_FILE", "/no/such"}}, "h", "the hub's certificates /no/such"},
      {{"--hub-ca"}, {}, "h", "--hub-ca needs a value"},
  };
  for (const Case& k : cases) {
    const Taken taken = take(k.args, k.environment, k.host);
    EXPECT_NE(std::string::npos, taken.fault.find(k.fault)) << "'" << taken.fault << "' for " << k.fault;
  }
}

TEST(ClubOptions, TheSecretIsTheFilesFirstLineAndOnlyWithAHub) {
  TempFolder folder;
  folder.write_text("secret", "vorak-0123abcd\nsecond line\n");
  ASSERT_EQ(0, chmod(folder.file("secret").c_str(), 0600));
  Taken taken = take({"--hub", "nats://a:1", "--hub-secret", folder.file("secret")});
  EXPECT_EQ("", taken.fault);
  EXPECT_EQ("vorak-0123abcd", taken.options.token);
  // Readable by others: refused, as the hub's own secret file would be.
  ASSERT_EQ(0, chmod(folder.file("secret").c_str(), 0644));
  taken = take({"--hub", "nats://a:1", "--hub-secret", folder.file("secret")});
  EXPECT_NE(std::string::npos, taken.fault.find("chmod 600")) << taken.fault;
  // The certificates a tls:// hub's must be signed by, from the option or the environment.
  folder.write_text("hub.pem", "certificates");
  taken = take({"--hub", "tls://a:1", "--hub-ca", folder.file("hub.pem")});
  EXPECT_EQ("", taken.fault);
  EXPECT_EQ(folder.file("hub.pem"), taken.options.ca_file);
  taken = take({"--hub", "tls://a:1"}, {{"VORAK_HUB_CA_FILE", folder.file("hub.pem")}});
  EXPECT_EQ(folder.file("hub.pem"), taken.options.ca_file);
  // Without a hub nothing is read.
  taken = take({"--hub-secret", folder.file("secret")});
  EXPECT_EQ("", taken.fault);
  EXPECT_EQ("", taken.options.token);
}

TEST(ClubOptions, APositionsOwnSecretNamesIt) {
  TempFolder folder;
  folder.write_text("TENT-A.secret", "TENT-A:0123abcd\n");
  folder.write_text("board.secret", "board:4567cdef\n");
  for (const char* name : {"TENT-A.secret", "board.secret"}) ASSERT_EQ(0, chmod(folder.file(name).c_str(), 0600));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> environment;
    const char* position;  // as settled
    const char* user;
    const char* fault;  // part of it; empty: none
  };
  const Case cases[] = {
      {"the name from the secret", {"--hub-secret", "TENT-A.secret"}, {}, "TENT-A", "TENT-A", ""},
      {"the same name given", {"--hub-secret", "TENT-A.secret", "--position", "tent-a"}, {}, "TENT-A", "TENT-A", ""},
      {"another name given", {"--hub-secret", "TENT-A.secret", "--position", "TENT-B"}, {}, "", "", "TENT-A's own"},
      {"another name in the environment",
       {"--hub-secret", "TENT-A.secret"},
       {{"VORAK_POSITION", "GOTA"}},
       "",
       "",
       "TENT-A's own"},
      {"the watchers' secret", {"--hub-secret", "board.secret"}, {}, "TENT-2", "board", ""},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args = {"--hub", "nats://a:1"};
    for (const std::string& arg : k.args)
      args.push_back(arg.find(".secret") != std::string::npos ? folder.file(arg) : arg);
    const Taken taken = take(args, k.environment);
    if (*k.fault != '\0') {
      EXPECT_NE(std::string::npos, taken.fault.find(k.fault)) << k.what << ": " << taken.fault;
      continue;
    }
    EXPECT_EQ("", taken.fault) << k.what;
    EXPECT_EQ(k.position, taken.options.position) << k.what;
    EXPECT_EQ(k.user, taken.options.user) << k.what;
    EXPECT_EQ("", taken.options.token) << k.what;
    EXPECT_FALSE(taken.options.password.empty()) << k.what;
  }
}

}  // namespace
