// The club's values beside the club log, against a real hub: the station
// that any position sets, the places that each position tells, a place
// that nobody puts again, and a hub that lost its store.
#include <gtest/gtest.h>
#include <nats/nats.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/hub/hub_subjects.h"
#include "platform/hub/nats_club_values.h"
#include "support/hub_link_probe.h"
#include "support/nats_hub.h"

namespace {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A bare client of the hub, writing the buckets as anyone could.
class RawClient {
 public:
  explicit RawClient(const std::string& url) {
    natsOptions* options = nullptr;
    natsOptions_Create(&options);
    natsOptions_SetURL(options, url.c_str());
    if (natsConnection_Connect(&connection_, options) != NATS_OK) connection_ = nullptr;
    natsOptions_Destroy(options);
    if (connection_ != nullptr) natsConnection_JetStream(&js_, connection_, nullptr);
  }
  ~RawClient() {
    if (js_ != nullptr) jsCtx_Destroy(js_);
    if (connection_ != nullptr) natsConnection_Destroy(connection_);
  }
  bool put(const std::string& bucket, const std::string& key, const std::string& value) {
    kvStore* store = nullptr;
    if (js_ == nullptr || js_KeyValue(&store, js_, bucket.c_str()) != NATS_OK) return false;
    uint64_t revision = 0;
    const natsStatus status = kvStore_PutString(&revision, store, key.c_str(), value.c_str());
    kvStore_Destroy(store);
    return status == NATS_OK;
  }
  // A stream of its own over `subjects`, which then no bucket can take.
  bool squat(const std::string& name, const std::string& subjects) {
    jsStreamConfig config;
    jsStreamConfig_Init(&config);
    config.Name = name.c_str();
    const char* list[] = {subjects.c_str()};
    config.Subjects = list;
    config.SubjectsLen = 1;
    jsStreamInfo* info = nullptr;
    const natsStatus status = js_AddStream(&info, js_, &config, nullptr, nullptr);
    if (info != nullptr) jsStreamInfo_Destroy(info);
    return status == NATS_OK;
  }
  // The most age of a bucket's values, in ns; -1 when it cannot be read.
  int64_t max_age_ns(const std::string& bucket) {
    jsStreamInfo* info = nullptr;
    if (js_ == nullptr || js_GetStreamInfo(&info, js_, ("KV_" + bucket).c_str(), nullptr, nullptr) != NATS_OK)
      return -1;
    const int64_t age = info->Config->MaxAge;
    jsStreamInfo_Destroy(info);
    return age;
  }

 private:
  natsConnection* connection_ = nullptr;
  jsCtx* js_ = nullptr;
};

// Takes the news of both until `done` holds.
bool wait_both(LinkProbe& a, LinkProbe& b, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < until)
    if (a.wait_for(done, std::chrono::milliseconds(20)) || b.wait_for(done, std::chrono::milliseconds(20))) return true;
  return false;
}

TEST(HubClubValues, TheStationSetAtOnePositionReachesTheOthersAndALateJoiner) {
  NatsHub hub;
  LinkProbe one(test_hub_config({hub.url()}, "one"));
  LinkProbe two(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(one.wait_ready() && two.wait_ready());
  ASSERT_TRUE(two.wait_for([&] { return two.stations_told == 1; })) << "the hub's station read at the start";
  EXPECT_FALSE(two.station) << "a new hub holds none";

  one.link().set_station(bytes("1 W9FD 3A IL"));
  ASSERT_TRUE(two.wait_for([&] { return two.station == std::string("1 W9FD 3A IL"); }));
  ASSERT_TRUE(one.wait_for([&] { return one.station == std::string("1 W9FD 3A IL"); })) << "the setter is told too";
  one.link().set_station(bytes("1 W9FD 4A IL"));
  ASSERT_TRUE(two.wait_for([&] { return two.station == std::string("1 W9FD 4A IL"); }));

  LinkProbe late(test_hub_config({hub.url()}, "late"));
  ASSERT_TRUE(late.wait_for([&] { return late.station == std::string("1 W9FD 4A IL"); }));
}

TEST(HubClubValues, TwoPositionsSettingTheStationAtOnceEndWithOneValueEverywhere) {
  NatsHub hub;
  LinkProbe one(test_hub_config({hub.url()}, "one"));
  LinkProbe two(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(one.wait_ready() && two.wait_ready());
  ASSERT_TRUE(one.wait_for([&] { return one.stations_told > 0; }) &&
              two.wait_for([&] { return two.stations_told > 0; }));
  for (int round = 0; round < 5; ++round) {
    const std::string at_one = "1 K" + std::to_string(round) + "ONE 2A CT",
                      at_two = "1 K" + std::to_string(round) + "TWO 2A CT";
    one.link().set_station(bytes(at_one));
    two.link().set_station(bytes(at_two));
    // Each ends with the other's or its own, the same at both, and the one
    // the hub holds: a third that joins now reads it.
    auto settled = [&] {
      return one.station && (*one.station == at_one || *one.station == at_two) && one.station == two.station;
    };
    ASSERT_TRUE(wait_both(one, two, settled))
        << "round " << round << ": " << one.station.value_or("none") << " | " << two.station.value_or("none");
    LinkProbe reader(test_hub_config({hub.url()}, "reader"));
    ASSERT_TRUE(reader.wait_for([&] { return reader.station.has_value(); }));
    EXPECT_EQ(*reader.station, *one.station) << "round " << round;
  }
}

TEST(HubClubValues, APlaceIsKnownToTheOthersChangesAndGoesWhenItsPositionLeaves) {
  NatsHub hub;
  LinkProbe one(test_hub_config({hub.url()}, "one"));
  auto two = std::make_unique<LinkProbe>(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(one.wait_ready() && two->wait_ready());
  const std::string key_two = hex_token("two");
  two->link().set_place(bytes("1 20 CW N9XX main"));
  ASSERT_TRUE(one.wait_for([&] { return one.places[key_two] == "1 20 CW N9XX main"; }));
  two->link().set_place(bytes("1 40 CW N9XX main"));
  ASSERT_TRUE(one.wait_for([&] { return one.places[key_two] == "1 40 CW N9XX main"; }));
  // Its own is told back to it as well; the program knows its own name.
  ASSERT_TRUE(two->wait_for([&] { return two->places.count(key_two) == 1; }));

  // One that joins later reads it from the bucket.
  LinkProbe late(test_hub_config({hub.url()}, "late"));
  ASSERT_TRUE(late.wait_for([&] { return late.places[key_two] == "1 40 CW N9XX main"; }));

  two.reset();  // leaves the hub
  ASSERT_TRUE(one.wait_for([&] { return one.places.count(key_two) == 0; }, std::chrono::milliseconds(1500)))
      << "gone at once, not after its lifetime";
  EXPECT_TRUE(late.wait_for([&] { return late.places.count(key_two) == 0; }, std::chrono::milliseconds(1500)));
}

TEST(HubClubValues, APlaceThatNobodyPutsAgainGoesAfterItsLifetime) {
  NatsHub hub;
  HubConfig config = test_hub_config({hub.url()}, "one");
  config.presence_interval = std::chrono::milliseconds(500);
  LinkProbe one(config);
  ASSERT_TRUE(one.wait_ready());
  // The positions refresh their places each presence interval: the bucket
  // keeps one for a few intervals only.
  RawClient raw(hub.url());
  const auto lifetime = config.presence_interval * kPlaceLifetimeIntervals;
  ASSERT_TRUE(one.wait_for([&] { return raw.max_age_ns("VORAK_PLACES") > 0; }));
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::nanoseconds>(lifetime).count(), raw.max_age_ns("VORAK_PLACES"));
  EXPECT_EQ(0, raw.max_age_ns("VORAK_STATION")) << "the station stays";

  // A position killed without a goodbye: its place is put once, never again.
  const std::string ghost = hex_token("ghost");
  ASSERT_TRUE(raw.put("VORAK_PLACES", ghost, "1 20 CW N9XX main"));
  ASSERT_TRUE(one.wait_for([&] { return one.places.count(ghost) == 1; }));
  const auto heard = std::chrono::steady_clock::now();
  ASSERT_TRUE(one.wait_for([&] { return one.places.count(ghost) == 0; }, lifetime * 2));
  EXPECT_GE(std::chrono::steady_clock::now() - heard, lifetime - std::chrono::milliseconds(200));
  // Its own place stays however long: it puts it again.
  one.link().set_place(bytes("1 15 SSB K1ABC main"));
  const std::string own = hex_token("one");
  ASSERT_TRUE(one.wait_for([&] { return one.places.count(own) == 1; }));
  EXPECT_FALSE(one.wait_for([&] { return one.places.count(own) == 0; }, lifetime * 2));
}

double process_cpu_seconds() {
  timespec used;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

TEST(HubClubValues, BucketsThatCannotBeMadeAreTriedAgainNowAndThenAtNoCost) {
  NatsHub hub;
  RawClient raw(hub.url());
  ASSERT_TRUE(raw.squat("SQUAT", "$KV.VORAK_PLACES.>"));
  LinkProbe one(test_hub_config({hub.url()}, "one"));
  ASSERT_TRUE(one.wait_ready()) << "the club log goes on without its values";
  one.link().set_place(bytes("1 20 CW N9XX main"));
  const double before = process_cpu_seconds();
  EXPECT_FALSE(one.wait_for([&] { return !one.places.empty(); }, std::chrono::milliseconds(2000)));
  const double used = process_cpu_seconds() - before;
  EXPECT_LT(used, 0.2) << "seconds of CPU in 2 s of waiting for a bucket";
  one.publish("one.contact", "one-1", "logged all the same");
  EXPECT_TRUE(one.wait_acks(1));
}

TEST(HubClubValues, AHubThatLostItsStoreGetsTheStationAndThePlacesBack) {
  NatsHub hub;
  LinkProbe one(test_hub_config({hub.url()}, "one"));
  LinkProbe two(test_hub_config({hub.url()}, "two"));
  ASSERT_TRUE(one.wait_ready() && two.wait_ready());
  one.link().set_station(bytes("1 W9FD 3A IL"));
  one.link().set_place(bytes("1 20 CW N9XX main"));
  ASSERT_TRUE(two.wait_for([&] { return two.station == std::string("1 W9FD 3A IL"); }));
  // What the program does with a station it is told: it knows it from now on.
  two.link().keep_station(bytes("1 W9FD 3A IL"));

  hub.stop();
  hub.wipe_store();
  hub.restart();
  ASSERT_TRUE(one.wait_ready() && two.wait_ready());
  LinkProbe late(test_hub_config({hub.url()}, "late"));
  ASSERT_TRUE(late.wait_for([&] { return late.station == std::string("1 W9FD 3A IL"); })) << late.status().reason;
  ASSERT_TRUE(late.wait_for([&] { return late.places[hex_token("one")] == "1 20 CW N9XX main"; }));
  EXPECT_EQ(std::string("1 W9FD 3A IL"), two.station.value_or("none"));
}

}  // namespace
