// The command line of vorak-board: where the page listens, and which source
// of the club log it reads (one of the two, never both or none).
#include "board/board_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

const char* no_environment(const char*) { return nullptr; }

TEST(BoardOptions, ListenTakesAnAddressAndAPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* address;
    int port;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080}, {"0.0.0.0:0", true, "0.0.0.0", 0}, {"[::1]:9000", true, "::1", 9000},
      {":7000", true, "127.0.0.1", 7000},          {"127.0.0.1", false, "", 0},       {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},           {"127.0.0.1:80a", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string address;
    int port = -1;
    ASSERT_EQ(parse_listen(c.text, address, port), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(address, c.address) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}

TEST(BoardOptions, OneSourceOfTheClubLogIsNamed) {
  TempFolder folder;
  const std::string secret = folder.file("hub.secret");
  folder.write_text("hub.secret", "vorak-0123abcd\n");
  ASSERT_EQ(0, chmod(secret.c_str(), 0600));
  struct Case {
    std::vector<std::string> args;
    std::string fault_has;  // empty: fit
  };
  const std::vector<Case> cases = {
      {{"--folder", folder.path()}, ""},
      {{"--hub", "nats://127.0.0.1:4222", "--hub-secret", secret, "--qrp"}, ""},
      {{"--hub=nats://127.0.0.1:4222", "--hub-secret=" + secret, "--listen=127.0.0.1:0"}, ""},
      {{}, "name the club's hub"},
      {{"--folder", folder.path(), "--hub", "nats://127.0.0.1:4222"}, "--folder goes without --hub"},
      {{"--folder", folder.path(), "--listen", "somewhere"}, "--listen"},
      {{"--folder", folder.path(), "--write"}, "unknown argument '--write'"},
      {{"--hub", "http://127.0.0.1:4222"}, "--hub"},
      {{"--folder"}, "--folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"vorak-board"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    BoardOptions options;
    const std::string fault =
        parse_board_options(static_cast<int>(words.size()), argv.data(), options, no_environment).reason;
    const std::string shown = testing::PrintToString(c.args);
    if (c.fault_has.empty()) {
      EXPECT_EQ(fault, "") << shown;
    } else {
      EXPECT_NE(fault.find(c.fault_has), std::string::npos) << shown << ": " << fault;
    }
  }
}

}  // namespace
