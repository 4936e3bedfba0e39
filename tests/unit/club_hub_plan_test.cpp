// The permissions of a club's own hub: what each identity may publish and
// subscribe to, read as the hub reads the lists (tokens, '*' and '>').
#include "domain/club/club_hub_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> tokens(const std::string& subject) {
  std::vector<std::string> out;
  std::stringstream in(subject);
  std::string token;
  while (std::getline(in, token, '.')) out.push_back(token);
  return out;
}

// Whether the subject matches the pattern, as NATS matches them.
bool matches(const std::string& pattern, const std::string& subject) {
  const std::vector<std::string> p = tokens(pattern), s = tokens(subject);
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == ">") return s.size() > i;
    if (i >= s.size() || (p[i] != "*" && p[i] != s[i])) return false;
  }
  return p.size() == s.size();
}

bool allowed(const std::vector<std::string>& list, const std::string& subject) {
  for (const std::string& pattern : list)
    if (matches(pattern, subject)) return true;
  return false;
}

TEST(ClubHubPlan, EachIdentityMayDoWhatItsRoleNeedsAndNothingMore) {
  const HubNames names;
  const std::string a = hub_name_token("TENT-A"), b = hub_name_token("TENT-B");
  struct Case {
    HubRole role;
    std::string subject;
    bool publish;  // may publish to it
  } cases[] = {
      {HubRole::kPosition, "vorak.log.TENT-A", true},  // its own changes
      {HubRole::kPosition, "vorak.log.TENT-B", false},
      {HubRole::kPosition, "vorak.log.TENT-A.x", false},
      {HubRole::kPosition, "vorak.log", false},
      {HubRole::kPosition, "vorak.log.heal.TENT-A", true},  // what the hub lost, sent again
      {HubRole::kPosition, "vorak.log.heal.TENT-B", false},
      {HubRole::kPosition, "vorak.log.heal.TENT-A.x", false},
      {HubRole::kPosition, "vorak.log.heal", false},
      {HubRole::kPosition, "$JS.API.STREAM.INFO.VORAK", true},
      {HubRole::kPosition, "$JS.API.CONSUMER.CREATE.VORAK", true},
      {HubRole::kPosition, "$JS.API.STREAM.DELETE.VORAK", false},
      {HubRole::kPosition, "$JS.API.STREAM.PURGE.VORAK", false},
      {HubRole::kPosition, "$JS.API.STREAM.UPDATE.VORAK", false},
      {HubRole::kPosition, "$JS.API.STREAM.CREATE.VORAK", false},
      {HubRole::kPosition, "$JS.API.STREAM.MSG.DELETE.VORAK", false},
      {HubRole::kPosition, "$JS.API.STREAM.DELETE.KV_VORAK_POSITIONS", false},
      {HubRole::kPosition, "$JS.API.STREAM.PURGE.KV_VORAK_POSITIONS", false},
      {HubRole::kPosition, "$JS.API.CONSUMER.DELETE.VORAK.x", false},
      {HubRole::kPosition, "$JS.API.STREAM.INFO.OTHER", false},
      {HubRole::kPosition, "$KV.VORAK_POSITIONS." + a, true},  // its own name
      {HubRole::kPosition, "$KV.VORAK_POSITIONS." + b, false},
      {HubRole::kPosition, "vorak.presence.name." + b, false},
      {HubRole::kPosition, "vorak.presence.roll", true},
      {HubRole::kPosition, "_INBOX.abc.1", false},  // answers only in the positions' inboxes
      {HubRole::kWatcher, "vorak.log.TENT-A", false},
      {HubRole::kWatcher, "vorak.log.heal.TENT-A", false},
      {HubRole::kWatcher, "$KV.VORAK_POSITIONS." + a, false},
      {HubRole::kWatcher, "vorak.presence.roll", false},
      {HubRole::kWatcher, "vorak.presence.name." + a, true},  // asks after a name
      {HubRole::kWatcher, "vorak.presence.news", false},
      {HubRole::kWatcher, "$JS.API.STREAM.INFO.VORAK", true},
      {HubRole::kWatcher, "$JS.API.CONSUMER.CREATE.VORAK", true},
      {HubRole::kWatcher, "$JS.API.STREAM.INFO.KV_VORAK_POSITIONS", true},
      {HubRole::kWatcher, "$JS.API.DIRECT.GET.KV_VORAK_POSITIONS.$KV.VORAK_POSITIONS." + a, true},
      {HubRole::kWatcher, "$JS.API.STREAM.DELETE.VORAK", false},
      // The club's station is any position's to set; a place only its own position's.
      {HubRole::kPosition, "$KV.VORAK_STATION.station", true},
      {HubRole::kPosition, "$KV.VORAK_STATION.other", false},
      {HubRole::kPosition, "$KV.VORAK_PLACES." + a, true},
      {HubRole::kPosition, "$KV.VORAK_PLACES." + b, false},
      {HubRole::kPosition, "$KV.VORAK_PLACES." + a + ".x", false},
      {HubRole::kPosition, "$JS.API.STREAM.INFO.KV_VORAK_PLACES", true},
      {HubRole::kPosition, "$JS.API.DIRECT.GET.KV_VORAK_STATION.$KV.VORAK_STATION.station", true},
      {HubRole::kPosition, "$JS.API.STREAM.MSG.GET.KV_VORAK_PLACES", true},
      {HubRole::kPosition, "$JS.API.STREAM.PURGE.KV_VORAK_STATION", false},
      {HubRole::kPosition, "$JS.API.STREAM.DELETE.KV_VORAK_PLACES", false},
      {HubRole::kPosition, "$JS.API.STREAM.CREATE.KV_VORAK_PLACES", false},
      {HubRole::kPosition, "$JS.API.STREAM.UPDATE.KV_VORAK_PLACES", false},
      {HubRole::kWatcher, "$KV.VORAK_STATION.station", false},
      {HubRole::kWatcher, "$KV.VORAK_PLACES." + a, false},
      {HubRole::kWatcher, "$JS.API.STREAM.INFO.KV_VORAK_PLACES", true},
      {HubRole::kWatcher, "$JS.API.DIRECT.GET.KV_VORAK_STATION.$KV.VORAK_STATION.station", true},
  };
  for (const Case& k : cases) {
    const HubPermissions permissions = hub_permissions(names, k.role, "TENT-A");
    EXPECT_FALSE(permissions.unlimited);
    EXPECT_EQ(k.publish, allowed(permissions.publish, k.subject)) << k.subject;
  }
  const HubPermissions position = hub_permissions(names, HubRole::kPosition, "TENT-A");
  EXPECT_FALSE(allowed(position.subscribe, "vorak.presence.name." + b)) << "no answering for another name";
  EXPECT_TRUE(allowed(position.subscribe, "vorak.presence.name." + a));
  EXPECT_TRUE(allowed(position.subscribe, "_INBOX_VORAK." + a + ".x.1")) << "its own replies";
  EXPECT_FALSE(allowed(position.subscribe, "_INBOX_VORAK." + b + ".x.1")) << "no hearing another's replies";
  EXPECT_FALSE(allowed(position.subscribe, "_INBOX.x.1"));
  EXPECT_TRUE(allowed(position.publish, "_INBOX_VORAK." + b + ".x.1")) << "answering another's roll call";
  const HubPermissions watcher = hub_permissions(names, HubRole::kWatcher, "board");
  EXPECT_TRUE(allowed(watcher.subscribe, "vorak.presence.news")) << "hears the positions come and go";
  EXPECT_FALSE(allowed(watcher.subscribe, "vorak.presence.name." + a)) << "answers for no name";
  EXPECT_TRUE(allowed(watcher.subscribe, "_INBOX_VORAK." + hub_name_token("board") + ".x.1")) << "its own replies";
  for (const HubPermissions* reader : {&position, &watcher}) {
    EXPECT_TRUE(allowed(reader->subscribe, "$KV.VORAK_STATION.station")) << "hears the station put";
    EXPECT_TRUE(allowed(reader->subscribe, "$KV.VORAK_PLACES." + b)) << "hears every place";
    EXPECT_FALSE(allowed(reader->subscribe, "$KV.VORAK_POSITIONS." + b)) << "the names are asked after, not heard";
  }
  EXPECT_TRUE(hub_permissions(names, HubRole::kAdmin, "admin").unlimited);
}

TEST(ClubHubPlan, TheConfigNamesEveryUserWithItsHashAndTheStoreAsGiven) {
  const std::vector<HubUser> users = {{"admin", HubRole::kAdmin, "$2b$11$admin"},
                                      {"board", HubRole::kWatcher, "$2b$11$board"},
                                      {"TENT-A", HubRole::kPosition, "$2b$11$tenta"}};
  const std::string text = hub_config_text(HubNames(), "127.0.0.1:4333", "/srv/club/store", users);
  for (const std::string& part :
       {std::string("listen: 127.0.0.1:4333\n"), std::string("\"/srv/club/store\""),
        std::string("user: \"TENT-A\"\n      password: \"$2b$11$tenta\""), std::string("\"vorak.log.TENT-A\"")})
    EXPECT_NE(std::string::npos, text.find(part)) << part << "\n" << text;
  // The admin alone has no permission lists: two users carry them.
  size_t lists = 0;
  for (size_t at = text.find("permissions:"); at != std::string::npos; at = text.find("permissions:", at + 1)) ++lists;
  EXPECT_EQ(2u, lists);
}

}  // namespace
