// What a position is told on its command line and in its secret file
// before anything reaches the network: hub addresses, the secret, names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/hub/hub_secret.h"
#include "platform/hub/hub_subjects.h"
#include "platform/hub/hub_urls.h"
#include "support/temp_folder.h"

namespace {

TEST(HubUrls, TakesHubAddressesAndRefusesTheRest) {
  struct Case {
    std::string list;
    std::vector<std::string> urls;  // empty: refused
  } cases[] = {
      {"nats://hub:4222", {"nats://hub:4222"}},
      {"tls://hub.example.org:4222", {"tls://hub.example.org:4222"}},
      {"nats://a:1, nats://b:65535 ,tls://c", {"nats://a:1", "nats://b:65535", "tls://c"}},  // blanks around
      {"nats://127.0.0.1:4222,", {"nats://127.0.0.1:4222"}},                                 // a trailing comma
      {"nats://[::1]:4222", {"nats://[::1]:4222"}},
      {"", {}},
      {" , ", {}},
      {"hub:4222", {}},                     // no scheme
      {"http://hub:4222", {}},              // another scheme
      {"nats://", {}},                      // no host
      {"nats://:4222", {}},                 // no host
      {"nats://user:secret@hub:4222", {}},  // a secret on the command line
      {"nats://hub:0", {}},
      {"nats://hub:65536", {}},
      {"nats://hub:42a2", {}},
      {"nats://hub:", {}},
      {"nats://hub name:4222", {}},
      {"nats://[::1", {}},
      {"nats://a:1,ftp://b:2", {}},  // one bad address spoils the list
  };
  for (const Case& one : cases) {
    HubUrls parsed = parse_hub_urls(one.list);
    EXPECT_EQ(parsed.ok(), !one.urls.empty()) << "'" << one.list << "': " << parsed.why.reason;
    if (parsed.ok()) {
      EXPECT_EQ(parsed.urls, one.urls) << one.list;
    } else {
      EXPECT_FALSE(parsed.why.reason.empty()) << one.list;
    }
  }
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "nats://h" + std::to_string(i) + ":4222,";
  EXPECT_FALSE(parse_hub_urls(seventeen).ok());
}

TEST(HubUrls, NamesTheFirstHubTheSecretWouldCrossANetworkToInClear) {
  struct Case {
    std::string list;
    std::string in_clear;  // empty: the secret stays private
  } cases[] = {
      {"nats://hub.example.org:4222", "nats://hub.example.org:4222"},
      {"nats://fieldhub", "nats://fieldhub"},  // a bare name of the field network
      {"tls://hub.example.org:4222", ""},
      {"nats://127.0.0.1:4222", ""},
      {"nats://127.3.4.5:4222", ""},  // all of 127/8 is this computer's
      {"nats://[::1]:4222", ""},
      {"nats://localhost:4222", ""},
      {"nats://127.example.org:4222", "nats://127.example.org:4222"},  // a name, not the loopback
      {"nats://localhost.example.org", "nats://localhost.example.org"},
      {"nats://[::2]:4222", "nats://[::2]:4222"},
      {"tls://a:1,nats://127.0.0.1:2,nats://b:3,nats://c:4", "nats://b:3"},  // one in clear is enough
  };
  for (const Case& one : cases) {
    HubUrls parsed = parse_hub_urls(one.list);
    ASSERT_TRUE(parsed.ok()) << one.list << ": " << parsed.why.reason;
    EXPECT_EQ(one.in_clear, hub_in_clear(parsed.urls)) << one.list;
  }
}

TEST(HubSecret, ReadsTheFirstLineOfAFileOnlyItsOwnerMayRead) {
  TempFolder folder;
  struct Case {
    std::string content;
    mode_t mode;
    std::string token;  // the token, or USER:PASSWORD as read; empty: refused
    std::string words;  // part of the refusal
  } cases[] = {
      {"TENT-A:0123abcd\n", 0600, "TENT-A:0123abcd", ""},  // a position's own credentials
      {"board:0123abcd\n", 0600, "board:0123abcd", ""},    // the watchers'
      {"admin:01:23\n", 0600, "admin:01:23", ""},          // the password may hold ':'
      {"tent-a:0123abcd\n", 0600, "tent-a:0123abcd", ""},  // no user name: a token
      {"SIXTEEN-LETTERS-:0123\n", 0600, "SIXTEEN-LETTERS-:0123", ""},
      {"TENT-A:\n", 0600, "", "no password"},
      {"vorak-0123abcd\n", 0600, "vorak-0123abcd", ""},
      {"vorak-0123abcd", 0400, "vorak-0123abcd", ""},  // no line end
      {"vorak-0123abcd\r\nsecond line\n", 0600, "vorak-0123abcd", ""},
      {"vorak-0123abcd  \n", 0600, "vorak-0123abcd", ""},  // blanks after it
      {std::string(1024, 'k') + "\n", 0600, std::string(1024, 'k'), ""},
      {std::string(1025, 'k') + "\n", 0600, "", "longer"},
      {"vorak-0123abcd\n", 0640, "", "chmod 600"},  // the group may read it
      {"vorak-0123abcd\n", 0604, "", "chmod 600"},  // everyone may read it
      {"vorak-0123abcd\n", 0620, "", "chmod 600"},  // the group may change it
      {"", 0600, "", "no secret"},
      {"\nvorak-0123abcd\n", 0600, "", "no secret"},  // only the first line counts
      {"vorak 0123\n", 0600, "", "blank"},
      {"vorak\"0123\n", 0600, "", "quote"},
      {"vorak\\0123\n", 0600, "", "backslash"},
      {"vorak-\xc3\xa9\n", 0600, "", "printable ASCII"},
  };
  int index = 0;
  for (const Case& one : cases) {
    std::string name = "secret" + std::to_string(index++);
    folder.write_text(name, one.content);
    chmod(folder.file(name).c_str(), one.mode);
    HubSecret secret = read_hub_secret(folder.file(name));
    EXPECT_EQ(secret.ok(), !one.token.empty()) << name << ": " << secret.why.reason;
    EXPECT_EQ(secret.user.empty() ? secret.token : secret.user + ":" + secret.password, one.token) << name;
    EXPECT_TRUE(secret.user.empty() || secret.token.empty()) << name;
    if (!one.words.empty()) {
      EXPECT_NE(secret.why.reason.find(one.words), std::string::npos) << name << ": " << secret.why.reason;
    }
  }
  EXPECT_NE(read_hub_secret(folder.file("missing")).why.reason.find("cannot open"), std::string::npos);
  EXPECT_NE(read_hub_secret(folder.path()).why.reason.find("not a regular file"), std::string::npos);
}

// A FIFO (or a device) in the secret's place is refused at once: opening a
// FIFO for reading would wait for a writer that never comes.
TEST(HubSecret, RefusesAFifoAtOnce) {
  TempFolder folder;
  const std::string fifo = folder.file("secret");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  auto reading = std::async(std::launch::async, [&] { return read_hub_secret(fifo); });
  if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the waiting open go, so that the test ends with its failure.
    int writer = open(fifo.c_str(), O_WRONLY);
    if (writer >= 0) close(writer);
    FAIL() << "reading a FIFO as the secret waits for a writer";
  }
  const HubSecret secret = reading.get();
  EXPECT_FALSE(secret.ok());
  EXPECT_NE(secret.why.reason.find("not a regular file"), std::string::npos) << secret.why.reason;
  EXPECT_NE(read_hub_secret("/dev/null").why.reason.find("not a regular file"), std::string::npos);
}

TEST(HubSubjects, ChecksWhatBecomesASubjectOrAnIdentity) {
  struct Case {
    std::string tail;
    bool valid;
  } tails[] = {
      {"contact", true},
      {"one.contact", true},
      {"a-b_c.9", true},
      {"", false},
      {".contact", false},
      {"contact.", false},
      {"a..b", false},
      {"a.*", false},
      {"a.>", false},
      {"a b", false},
      {"a\tb", false},
      {std::string(200, 'a'), true},
      {std::string(201, 'a'), false},
  };
  for (const Case& one : tails) EXPECT_EQ(valid_subject_tail(one.tail), one.valid) << "'" << one.tail << "'";
  EXPECT_TRUE(valid_change_id("W1AW-000017"));
  EXPECT_FALSE(valid_change_id(""));
  EXPECT_FALSE(valid_change_id("a b"));
  EXPECT_FALSE(valid_change_id("a\x7f"));
  EXPECT_TRUE(valid_change_id(std::string(128, 'x')));
  EXPECT_FALSE(valid_change_id(std::string(129, 'x')));
  // Any name is one safe token: dots, blanks and wildcards stay out of the subject.
  EXPECT_EQ(presence_name_subject("vorak", "a.b *>"), "vorak.presence.name.612e62202a3e");
  EXPECT_EQ(log_tail("vorak", "vorak.log.one.contact"), "one.contact");
  EXPECT_EQ(log_tail("vorak", "vorak.log."), "");
  EXPECT_EQ(log_tail("vorak", "other.log.x"), "");
}

}  // namespace
