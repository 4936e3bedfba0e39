// The club's values at one position, on the test double: a fake link that
// tells what the test puts in its news and keeps what the position gives
// it, and the real ClubWork, entry loop and files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/club_work.h"
#include "domain/club/club_values.h"
#include "domain/settings/settings_file.h"
#include "platform/hub/club_values_link.h"
#include "platform/hub/hub_link.h"
#include "platform/memory_files.h"
#include "screen/link_row.h"
#include "support/entry_fixture.h"
#include "support/screen_text.h"

namespace {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string text_of(const std::vector<uint8_t>& value) { return {value.begin(), value.end()}; }

// A hub that is there, with two positions on it, and no club log traffic.
class StillLink : public HubLink {
 public:
  StillLink() {
    status_.reach = HubReach::kConnected;
    status_.ready = true;
    status_.positions = 2;
  }
  void start(uint64_t) override {}
  uint64_t publish(const std::string&, const std::string&, const std::vector<uint8_t>&) override { return 1; }
  HubNews take_news() override { return {}; }
  void follow_club(uint64_t, int64_t) override {}
  std::vector<uint64_t> send_ahead(const std::vector<HubChange>& changes) override {
    return std::vector<uint64_t>(changes.size(), 1);
  }
  uint64_t receive_again(uint64_t) override { return 1; }
  HubLinkStatus status() const override { return status_; }
  HubLinkStatus status_;
};

// The club's values as the test tells them.
class FakeValues : public ClubValuesLink {
 public:
  void set_station(const std::vector<uint8_t>& value) override { stations_set.push_back(text_of(value)); }
  void keep_station(const std::vector<uint8_t>& value) override { stations_kept.push_back(text_of(value)); }
  void set_place(const std::vector<uint8_t>& value) override { place = text_of(value); }
  ClubValuesNews take_values() override {
    ClubValuesNews taken = news;
    news = ClubValuesNews();
    return taken;
  }
  // The next take tells the hub's station.
  void tell_station(const std::string& value) {
    news.station_changed = true;
    news.station = bytes(value);
  }
  // The next take tells these places, by position name.
  void tell_places(const std::vector<std::pair<std::string, std::string>>& places) {
    news.places_changed = true;
    news.places.clear();
    for (const auto& p : places) news.places[position_place_key(p.first)] = bytes(p.second);
  }
  ClubValuesNews news;
  std::vector<std::string> stations_set, stations_kept;
  std::string place;
};

// The station's texts of a settings file: PCALL, PCLAS, PSECT.
std::string station_texts(const std::vector<uint8_t>& file) {
  if (file.size() != static_cast<size_t>(kSettingsRecordSize)) return "(no whole file)";
  SettingsRecord p = {};
  decode_settings(file.data(), file.size(), p);
  return member_text(p.PCALL, sizeof p.PCALL) + " " + member_text(p.PCLAS, sizeof p.PCLAS) + " " +
         member_text(p.PSECT, sizeof p.PSECT);
}

// How a session keeps the club's files.
enum class ClubFolder { kOwn, kApart };

// Position ALPHA on the test double, as start-up leaves it; the club's files
// in its folder, or apart from it as the GOTA station's are.
struct ValuesSession {
  explicit ValuesSession(const std::string& gota_call = "", const std::string& station_call = "",
                         ClubFolder club_folder = ClubFolder::kOwn) {
    State& s = session.state;
    s.gota_call = gota_call;
    if (!gota_call.empty()) copy_text(s.form.fields[kStationField].text, gota_call.c_str());
    if (!station_call.empty()) copy_text(s.form.fields[kStationField].text, station_call.c_str());
    work = club_folder == ClubFolder::kApart
               ? std::make_unique<ClubWork>("ALPHA", 0x1111, session.platform, link, club_files, &values)
               : std::make_unique<ClubWork>("ALPHA", 0x1111, session.platform, link, &values);
    EXPECT_TRUE(work->open().ok());
    work->start_link();
    s.background = {work.get()};
    s.keeper = work.get();
    s.shared_station = work.get();
    s.dupes_elsewhere = work.get();
    load_current_log(s);
    show_main_screen(session);
  }
  ~ValuesSession() {
    work->finish(session.state);
    session.state.keeper = &session.state.own_journal;
    session.state.shared_station = &session.state.station_alone;
    session.state.dupes_elsewhere = &session.state.sister_calls;
    session.state.background.clear();
    release_list(session.state.list);
  }
  std::string hub_words() {
    std::string words = row_text(session.console(), kLinkRow, kLinkHubColumn, kLinkHubColumn + kLinkHubWidth - 1);
    return words.substr(0, words.find_last_not_of(' ') + 1);
  }
  std::string hub_looks() {
    return row_attributes(session.console(), kLinkRow, kLinkHubColumn, kLinkHubColumn + kLinkHubWidth - 1);
  }
  // The station's fields on row 3: Station, Class, Section, blanks cut.
  std::string station_cells() {
    auto cell = [&](int first, int last) {
      std::string text = row_text(session.console(), 3, first, last);
      return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    return cell(12, 22) + " " + cell(42, 46) + " " + cell(70, 74);
  }
  // The station's texts in the settings file: PCALL, PCLAS, PSECT.
  std::string settings_station() {
    if (!session.folder.exists(kSettingsFileName)) return "(no file)";
    const std::vector<uint8_t> file = session.folder.read(kSettingsFileName);
    auto member = [&](size_t at, size_t width) {
      return std::string(reinterpret_cast<const char*>(file.data() + at),
                         strnlen(reinterpret_cast<const char*>(file.data() + at), width));
    };
    return member(0, 11) + " " + member(11, 5) + " " + member(16, 5);
  }

  Session session;
  StillLink link;
  FakeValues values;
  MemoryFiles club_files;  // the club's folder when it is apart
  std::unique_ptr<ClubWork> work;
};

TEST(ClubValuesWork, TheLinkRowWarnsInBrightOfAnotherPositionOfThisStationOnThisBandAndMode) {
  const std::string long_name = "THE-TENT-BY-THE-OAK-TREE-NORTH";
  const struct {
    const char* what;
    bool gota_here;
    std::vector<std::pair<std::string, std::string>> places;
    const char* words;
  } cases[] = {
      {"on this band and mode", false, {{"BRAVO", "1 20 CW N9XX main"}}, "Hub: 2 positions, BRAVO on 20 CW"},
      {"another band", false, {{"BRAVO", "1 40 CW N9XX main"}}, "Hub: 2 positions"},
      {"another mode", false, {{"BRAVO", "1 20 DIG N9XX main"}}, "Hub: 2 positions"},
      {"the GOTA station is another station", false, {{"BRAVO", "1 20 CW N9XX gota"}}, "Hub: 2 positions"},
      {"GOTA beside GOTA", true, {{"BRAVO", "1 20 CW N9XX gota"}}, "GOTA, Hub: 2 positions, BRAVO on 20 CW"},
      {"GOTA beside the main station", true, {{"BRAVO", "1 20 CW N9XX main"}}, "GOTA, Hub: 2 positions"},
      {"its own place", false, {{"ALPHA", "1 20 CW N0CAL main"}}, "Hub: 2 positions"},
      {"two others, the first by name",
       false,
       {{"CHARLIE", "1 20 CW K1ABC main"}, {"BRAVO", "1 20 CW N9XX main"}, {"DELTA", "1 15 CW N9XX main"}},
       "Hub: 2 positions, BRAVO+1 on 20 CW"},
      {"a long name cut to fit", false, {{long_name, "1 20 CW N9XX main"}}, "Hub: 2 positions, THE-TENT-BY on 20 CW"},
      {"a place that is none", false, {{"BRAVO", "1 20 CW N9XX tent"}}, "Hub: 2 positions, 1 bad"},
  };
  for (const auto& k : cases) {
    ValuesSession c(k.gota_here ? "W9GOT" : "");
    c.values.tell_places(k.places);
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    EXPECT_EQ(k.words, c.hub_words()) << k.what;
    const bool alarm = std::string(k.words).find(" on ") != std::string::npos ||
                       std::string(k.words).find(" bad") != std::string::npos;
    EXPECT_EQ(alarm ? std::string(kLinkHubWidth, 'B') : std::string(kLinkHubWidth, '.'), c.hub_looks()) << k.what;
  }
}

TEST(ClubValuesWork, PhoneIsOneModeForTheWarningAndAKeyOfNoNameIsBad) {
  ValuesSession c;
  // The band and mode as start-up loaded them: 20 FM here.
  copy_text(c.session.state.form.fields[kModeField].text, "FM");
  c.values.tell_places({{"B2", "1 20 SSB N9XX main"}});
  c.values.news.places["TENT-2"] = bytes("1 20 SSB N9XX main");  // not hex: no position's key
  c.session.platform.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ("Hub: 2 positions, 1 bad, B2 on 20 SSB", c.hub_words()) << "SSB and FM: one signal of phone";
  EXPECT_EQ("1 20 FM N0CAL main", c.values.place) << "this position's place, as the form holds it";
}

TEST(ClubValuesWork, TheWarningGoesAndThePlaceIsToldWhenThisPositionChangesBand) {
  ValuesSession c;
  ScriptedPlatform& p = c.session.platform;
  c.values.tell_places({{"BRAVO", "1 20 CW N9XX main"}});
  std::string before, place_before;
  p.wait_seconds(1).then([&] {
    before = c.hub_words();
    place_before = c.values.place;
  });
  p.alt('b').keys("\x19").keys("40\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ("Hub: 2 positions, BRAVO on 20 CW", before);
  EXPECT_EQ("1 20 CW N0CAL main", place_before);
  EXPECT_EQ("1 40 CW N0CAL main", c.values.place);
  EXPECT_EQ("Hub: 2 positions", c.hub_words());
  EXPECT_EQ(std::string(kLinkHubWidth, '.'), c.hub_looks());
}

TEST(ClubValuesWork, TheClubsStationIsTakenBetweenContactsAndWrittenIntoTheSettingsFile) {
  ValuesSession c;
  ScriptedPlatform& p = c.session.platform;
  std::string while_typing, settings_while_typing;
  // Comes while a call is typed: the form keeps its station until the
  // contact is done with.
  p.keys("k4a").then([&] { c.values.tell_station("1 W9FD 3A IL"); }).wait_seconds(1);
  p.then([&] {
    while_typing = c.station_cells();
    settings_while_typing = c.settings_station();
  });
  p.keys("\x19").wait_seconds(1);  // Ctrl-Y: the Call field cleared
  std::string looks;
  p.then([&] { looks = row_attributes(c.session.console(), 3, 12, 15); });
  run_entry_loop(c.session.state);
  EXPECT_EQ("N0CAL 1E NFL", while_typing);
  EXPECT_EQ("(no file)", settings_while_typing);
  EXPECT_EQ("W9FD 3A IL", c.station_cells());
  EXPECT_EQ("BBBB", looks) << "bright, as the station's fields are";
  EXPECT_EQ("W9FD 3A IL", c.settings_station()) << "written at once, for a submission without the hub";
  EXPECT_EQ(std::vector<std::string>{"1 W9FD 3A IL"}, c.values.stations_kept) << "the club's station, known here now";
  EXPECT_TRUE(c.values.stations_set.empty()) << "a station told is not put back";
}

TEST(ClubValuesWork, AStationThatIsNoneIsCountedBadAndNotTaken) {
  ValuesSession c;
  c.values.tell_station("1 W9FD 3A IL NOW");
  c.session.platform.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ("N0CAL 1E NFL", c.station_cells());
  EXPECT_EQ("Hub: 2 positions, 1 bad", c.hub_words());
  EXPECT_EQ("(no file)", c.settings_station());
}

TEST(ClubValuesWork, AStationFieldSetHereIsTheClubsStationAndTheOperatorOnlyThePlace) {
  ValuesSession c;
  ScriptedPlatform& p = c.session.platform;
  p.wait_seconds(1);
  p.alt('1').keys("W9FD\r").wait_seconds(1);
  std::vector<std::string> after_call;
  p.then([&] { after_call = c.values.stations_set; });
  p.alt('c').keys("3A\r").wait_seconds(1);
  p.alt('o').keys("N9XX\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ(std::vector<std::string>{"1 W9FD 1E NFL"}, after_call);
  EXPECT_EQ((std::vector<std::string>{"1 W9FD 1E NFL", "1 W9FD 3A NFL"}), c.values.stations_set)
      << "the operator is not the station's";
  EXPECT_EQ("W9FD 3A NFL", c.settings_station());
  EXPECT_EQ("1 20 CW N9XX main", c.values.place);
  EXPECT_TRUE(c.values.stations_kept.empty()) << "N0CAL, the call of no one, is never offered";
}

TEST(ClubValuesWork, TheFoldersOwnStationIsOfferedForAHubThatHoldsNone) {
  ValuesSession c("", "K2XYZ");
  c.session.platform.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ(std::vector<std::string>{"1 K2XYZ 1E NFL"}, c.values.stations_kept);
  EXPECT_TRUE(c.values.stations_set.empty()) << "offered, never put over the hub's own";
}

TEST(ClubValuesWork, TheGotaStationKeepsItsCallAndSharesTheClassAndSection) {
  ValuesSession c("W9GOT");
  ScriptedPlatform& p = c.session.platform;
  p.then([&] { c.values.tell_station("1 W9FD 3A IL"); }).wait_seconds(1);
  std::string taken;
  p.then([&] { taken = c.station_cells(); });
  p.alt('1').keys("W9GOU\r").wait_seconds(1);
  p.alt('s').keys("WI\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ("W9GOT 3A IL", taken);
  EXPECT_EQ("W9GOU 3A WI", c.station_cells());
  EXPECT_EQ(std::vector<std::string>{"1 W9FD 3A WI"}, c.values.stations_set)
      << "its own call stays its own; the section goes out with the club's call";
  EXPECT_TRUE(c.values.stations_kept == std::vector<std::string>{"1 W9FD 3A IL"});
}

// The club's folder of the GOTA position holds the main station's settings
// as the club's station is known there, for a submission made in it: begun
// from the GOTA station's own settings without their counts when there are
// none, the rest of a stale one kept.
TEST(ClubValuesWork, TheGotaPositionNamesTheClubsStationInTheMainStationsSettings) {
  SettingsRecord stale = {};
  copy_text(stale.PCALL, "N0CAL");
  copy_text(stale.PCLAS, "1E");
  copy_text(stale.PSECT, "NFL");
  copy_text(stale.PBAND, "40");
  copy_text(stale.PMODE, "SSB");
  stale.CTX[2][1] = 7;
  std::vector<uint8_t> stale_file(kSettingsRecordSize);
  encode_settings(stale, stale_file.data());
  const struct {
    const char* what;
    std::vector<uint8_t> main_file;  // in the club's folder at the start
    const char* band;                // of the main station's settings after
    int16_t count;                   // of 40 SSB
  } kCases[] = {{"none there", {}, "20", 0}, {"a stale one", stale_file, "40", 7}};
  for (const auto& k : kCases) {
    ValuesSession c("W9GOT", "", ClubFolder::kApart);
    if (!k.main_file.empty()) c.club_files.put(kSettingsFileName, k.main_file.data(), k.main_file.size());
    ScriptedPlatform& p = c.session.platform;
    p.then([&] { c.values.tell_station("1 W9FD 3A IL"); }).wait_seconds(1);
    std::string after_news;
    p.then([&] {
      std::vector<uint8_t> file;
      (void)c.club_files.read(kSettingsFileName, file);
      after_news = station_texts(file);
    });
    p.alt('s').keys("WI\r").wait_seconds(1);
    run_entry_loop(c.session.state);
    EXPECT_EQ("W9FD 3A IL", after_news) << k.what;
    std::vector<uint8_t> file;
    ASSERT_TRUE(c.club_files.read(kSettingsFileName, file).ok()) << k.what;
    EXPECT_EQ("W9FD 3A WI", station_texts(file)) << k.what << ": the section set here is the club's";
    SettingsRecord main = {};
    decode_settings(file.data(), file.size(), main);
    EXPECT_STREQ(k.band, main.PBAND) << k.what;
    EXPECT_EQ(k.count, main.CTX[2][1]) << k.what;
    EXPECT_EQ("W9GOT 3A WI", station_texts(c.session.folder.read(kSettingsFileName)))
        << k.what << ": its own call stays";
  }
}

}  // namespace
