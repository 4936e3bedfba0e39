// The settings file "vorak.cfg" against a fixture written by hand, its
// lengths, the band and mode validators, and what start-up makes of it.
#include "domain/settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "domain/logs/log_file.h"
#include "domain/logs/log_saving.h"
#include "domain/settings/gota_settings.h"
#include "entry/startup.h"
#include "support/held_contacts.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

void set_field(State& s, int field, const char* text) { copy_text(s.form.fields[field].text, text); }

// The program state the fixture describes, with 12 contacts counted on 40 SSB.
void set_fixture_state(State& s) {
  set_field(s, kStationField, "W1AW");
  set_field(s, kClassField, "2A");
  set_field(s, kSectionField, "CT");
  set_field(s, kBandField, "40");
  set_field(s, kModeField, "SSB");
  set_field(s, kLoggerField, "KB1XYZ");
  set_field(s, kOperatorField, "N0CAL");
  s.clock.seconds_west = 21600;
  s.rate.start_tick = 917606;
  s.clock.atlantic_mark = s.clock.eastern_mark = s.clock.mountain_mark = s.clock.pacific_mark = s.clock.minus10_mark =
      s.clock.minus9_mark = s.clock.unlisted_mark = s.clock.minus3_mark = 0;
  s.clock.central_mark = 128;
  s.settings.record.CTX[0][3] = 1;
  s.settings.record.CTX[3][0] = 300;
  s.settings.record.CTX[6][3] = 32767;
  s.settings.record.POWER = 5;
  hold_contacts(s.list, 12);
}

TEST(BandAndModeNames, ValidatorsAcceptExactlyTheTables) {
  struct Case {
    const char* text;
    bool valid;
    int16_t index;
  } bands[] = {{"160", true, 0},  {"80", true, 1},    {"40", true, 2},    {"20", true, 3},    {"15", true, 4},
               {"10", true, 5},   {"02", true, 6},    {"06", true, 7},    {"222", true, 8},   {"432", true, 9},
               {"902", true, 10}, {"1G2", true, 11},  {"SAT", true, 12},  {"020", false, 13}, {"2", false, 13},
               {"6", false, 13},  {"sat", false, 13}, {"1.2", false, 13}, {"", false, 13},    {"20 ", false, 13}},
    modes[] = {{"CW", true, 0},  {"SSB", true, 1}, {"FM", true, 2}, {"DIG", true, 3},
               {"SS", false, 4}, {"cw", false, 4}, {"", false, 4}};
  for (const Case& c : bands) {
    Session t;
    set_field(t.state, kBandField, c.text);
    EXPECT_EQ(c.valid, valid_band(t.state.settings, t.state.form.fields[kBandField].text)) << c.text;
    EXPECT_EQ(c.index, t.state.settings.band_index) << c.text;
  }
  for (const Case& c : modes) {
    Session t;
    set_field(t.state, kModeField, c.text);
    EXPECT_EQ(c.valid, valid_mode(t.state.settings, t.state.form.fields[kModeField].text)) << c.text;
    EXPECT_EQ(c.index, t.state.settings.mode_index) << c.text;
  }
}

TEST(SettingsFile, WritesTheHandWrittenFixture) {
  Session t;
  set_fixture_state(t.state);
  ASSERT_TRUE(write_settings_file(t.platform.files(), t.state.settings, t.state.settings_sources()).ok());
  EXPECT_EQ(hex_fixture("vorak.cfg.hex"), t.folder.read("vorak.cfg"));
}

TEST(SettingsFile, ReadsTheHandWrittenFixture) {
  Session t;
  State& s = t.state;
  t.folder.write("vorak.cfg", hex_fixture("vorak.cfg.hex"));
  EXPECT_EQ(SettingsLoad::kRead, load_settings(s));
  const char* expected[] = {"W1AW", "2A", "CT", "40", "SSB", "KB1XYZ", "N0CAL"};
  for (int i = kStationField; i <= kOperatorField; ++i) EXPECT_STREQ(expected[i], s.form.fields[i].text) << i;
  EXPECT_EQ(21600, s.clock.seconds_west);
  EXPECT_EQ(917606, s.rate.start_tick);
  EXPECT_EQ(128, s.clock.central_mark);  // offset 111 is Central: the file has Eastern first
  EXPECT_EQ(0, s.clock.eastern_mark);
  EXPECT_EQ(0, s.clock.atlantic_mark + s.clock.mountain_mark + s.clock.pacific_mark + s.clock.minus10_mark +
                   s.clock.minus9_mark + s.clock.unlisted_mark + s.clock.minus3_mark);
  EXPECT_EQ(1, s.settings.record.CTX[0][3]);
  EXPECT_EQ(12, s.settings.record.CTX[2][1]);
  EXPECT_EQ(300, s.settings.record.CTX[3][0]);
  EXPECT_EQ(32767, s.settings.record.CTX[6][3]);
  EXPECT_EQ(5, s.settings.record.POWER);
  // The fields are shown anew in bright.
  EXPECT_EQ("W1AW", row_text(t.console(), 3, 12, 15));
  EXPECT_EQ("BBBB", row_attributes(t.console(), 3, 12, 15));
  EXPECT_EQ("SSB", row_text(t.console(), 5, 20, 22));
  EXPECT_EQ("BBB", row_attributes(t.console(), 5, 20, 22));
  // Written back unchanged, it is the same file.
  hold_contacts(s.list, 12);
  ASSERT_TRUE(write_settings_file(s.platform.files(), s.settings, s.settings_sources()).ok());
  EXPECT_EQ(hex_fixture("vorak.cfg.hex"), t.folder.read("vorak.cfg"));
}

TEST(SettingsFile, BytesAfterTheNulAndTextsWithoutOne) {
  Session t;
  std::vector<uint8_t> bytes = hex_fixture("vorak.cfg.hex");
  for (int i = 5; i < 11; ++i) bytes[i] = 0xEE;         // after "W1AW" and its NUL
  for (int i = 0; i < 5; ++i) bytes[11 + i] = 'A' + i;  // PCLAS without a NUL
  for (int i = 0; i < 8; ++i) bytes[29 + i] = 'K';      // PLOGR without a NUL
  t.folder.write("vorak.cfg", bytes);
  load_settings(t.state);
  EXPECT_STREQ("W1AW", t.state.form.fields[kStationField].text);
  EXPECT_STREQ("ABCD", t.state.form.fields[kClassField].text);  // cut at its member
  EXPECT_STREQ("CT", t.state.form.fields[kSectionField].text);  // the next member is its own
  EXPECT_STREQ("KKKKKKK", t.state.form.fields[kLoggerField].text);
  EXPECT_STREQ("N0CAL", t.state.form.fields[kOperatorField].text);
}

TEST(SettingsFile, FileLengths) {
  const std::vector<uint8_t> full = hex_fixture("vorak.cfg.hex");
  struct Case {
    size_t size;
    const char* station;
    const char* operator_text;
    int32_t timezone;
    int32_t btime1;
    uint8_t cx;
    int8_t power;
  } cases[] = {
      {0, "", "", 0, 0, 0, 0},                   // all zero: the state of record at start-up
      {50, "W1AW", "N0CAL", 21600, 0x66, 0, 0},  // one byte of PBTIME1
      {119, "W1AW", "N0CAL", 21600, 917606, 128, 5},
      {200, "W1AW", "N0CAL", 21600, 917606, 128, 5},  // the bytes past 119 are not read
  };
  for (const Case& c : cases) {
    Session t;
    std::vector<uint8_t> bytes = full;
    bytes.resize(c.size, 0x77);
    t.folder.write("vorak.cfg", bytes);
    EXPECT_EQ(SettingsLoad::kRead, load_settings(t.state)) << c.size;
    EXPECT_STREQ(c.station, t.state.form.fields[kStationField].text) << c.size;
    EXPECT_STREQ(c.operator_text, t.state.form.fields[kOperatorField].text) << c.size;
    EXPECT_EQ(c.timezone, t.state.clock.seconds_west) << c.size;
    EXPECT_EQ(c.btime1, t.state.rate.start_tick) << c.size;
    EXPECT_EQ(c.cx, t.state.clock.central_mark) << c.size;
    EXPECT_EQ(c.power, t.state.settings.record.POWER) << c.size;
    EXPECT_EQ(0, t.state.clock.eastern_mark) << c.size;  // the built-in 128 is replaced, from the file or from record
  }
}

TEST(SettingsFile, NoFileKeepsTheBuiltInValuesAndCreatesNothing) {
  Session t;
  EXPECT_EQ(SettingsLoad::kNoFile, load_settings(t.state));
  EXPECT_STREQ("N0CAL", t.state.form.fields[kStationField].text);
  EXPECT_EQ(18000, t.state.clock.seconds_west);
  EXPECT_EQ(128, t.state.clock.eastern_mark);
  EXPECT_FALSE(t.folder.exists("vorak.cfg"));
}

TEST(SettingsFile, FirstQuitWritesTheBuiltInValuesAndTheCount) {
  Session t;
  t.platform.key('x').then([&] { log_contact(t.state, numbered_contact(1)); }).key(26);
  EXPECT_EQ(Flow::kQuit, run_program(t.state));
  SettingsRecord p = {};
  const std::vector<uint8_t> bytes = t.folder.read("vorak.cfg");
  ASSERT_EQ(119u, bytes.size());
  decode_settings(bytes.data(), bytes.size(), p);
  EXPECT_STREQ("N0CAL", p.PCALL);
  EXPECT_STREQ("1E", p.PCLAS);
  EXPECT_STREQ("NFL", p.PSECT);
  EXPECT_STREQ("20", p.PBAND);
  EXPECT_STREQ("CW", p.PMODE);
  EXPECT_EQ(18000, p.PTIMEZONE);
  EXPECT_EQ(128, p.PEX);
  int other_counts = 0;
  for (int b = 0; b < kStoredBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) other_counts += (b == 3 && m == 0) ? 0 : p.CTX[b][m];
  EXPECT_EQ(1, p.CTX[3][0]);
  EXPECT_EQ(0, other_counts);
  EXPECT_EQ(47u, t.folder.read("fd20CW.log").size());
}

TEST(SettingsFile, NoCountIsStoredForABandThatIsNoName) {
  Session t;
  set_field(t.state, kBandField, "17");
  hold_contacts(t.state.list, 9);
  ASSERT_TRUE(write_settings_file(t.platform.files(), t.state.settings, t.state.settings_sources()).ok());
  SettingsRecord p = {};
  const std::vector<uint8_t> bytes = t.folder.read("vorak.cfg");
  decode_settings(bytes.data(), bytes.size(), p);
  EXPECT_STREQ("17", p.PBAND);
  for (int b = 0; b < kStoredBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) EXPECT_EQ(0, p.CTX[b][m]);
}

// Start-up with a settings file of 40 SSB and the 12 contacts of fd40SSB.log.
TEST(SettingsFile, StartUpLoadsTheSettingsAndTheirLog) {
  Session t;
  t.folder.write("vorak.cfg", hex_fixture("vorak.cfg.hex"));
  t.folder.write("fd40SSB.log", log_bytes(12));
  t.folder.write("fd20CW.log", log_bytes(3));  // the built-in band's log is not the one read
  t.platform.key('x');
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_EQ("40", row_text(t.console(), 5, 9, 10));
  EXPECT_EQ("BB", row_attributes(t.console(), 5, 9, 10));
  EXPECT_EQ("SSB", row_text(t.console(), 5, 20, 22));
  EXPECT_EQ("BBB", row_attributes(t.console(), 5, 20, 22));
  EXPECT_EQ("W1AW", row_text(t.console(), 3, 12, 15));
  EXPECT_EQ(12, t.state.list.counted());
  EXPECT_STREQ("N12", t.state.list.newest->CALL);
  EXPECT_EQ("fd40SSB.log", log_file_of(t.state.log_in_use(), LogFileKind::kLog));
  // The end of a script is no hang-up: nothing was written.
  EXPECT_EQ(hex_fixture("vorak.cfg.hex"), t.folder.read("vorak.cfg"));
}

}  // namespace

// The GOTA station's settings at a position that is not the GOTA station:
// its own file with the call changed, else the main station's settings
// under the GOTA call without their counts, else nothing to write.
TEST(GotaSettings, NameTheGotaCallOverWhatTheFolderHolds) {
  auto record = [](const char* call, const char* klass, int16_t count) {
    SettingsRecord p = {};
    copy_text(p.PCALL, call);
    copy_text(p.PCLAS, klass);
    copy_text(p.PSECT, "IL");
    copy_text(p.PBAND, "20");
    copy_text(p.PMODE, "CW");
    p.CTX[3][0] = count;
    std::vector<uint8_t> bytes(kSettingsRecordSize);
    encode_settings(p, bytes.data());
    return bytes;
  };
  const std::vector<uint8_t> main = record("W9FD", "3A", 12), none;
  const struct {
    const char* what;
    std::vector<uint8_t> gota_file;
    bool written;
    const char* klass;  // of the record written
    int16_t count;
  } kCases[] = {
      {"its own file, another call", record("KD9ABC/9", "1D", 4), true, "1D", 4},
      {"its own file, the call", record("W9GTA", "1D", 4), false, "", 0},
      {"its own file's call with a tail of an older one", record("W9GTAXYZ", "1D", 4), true, "1D", 4},
      {"no file of its own", none, true, "3A", 0},
      {"a file of its own cut short", std::vector<uint8_t>(20, 'W'), true, "3A", 0},
  };
  for (const auto& c : kCases) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(c.written, gota_settings_naming(c.gota_file, main, "W9GTA", bytes)) << c.what;
    if (!c.written) {
      EXPECT_TRUE(bytes.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(static_cast<size_t>(kSettingsRecordSize), bytes.size()) << c.what;
    SettingsRecord p = {};
    decode_settings(bytes.data(), bytes.size(), p);
    EXPECT_EQ(std::string("W9GTA", 5), std::string(p.PCALL, sizeof p.PCALL).substr(0, 5)) << c.what;
    EXPECT_TRUE(std::all_of(p.PCALL + 5, p.PCALL + sizeof p.PCALL, [](char b) { return b == 0; })) << c.what;
    EXPECT_STREQ(c.klass, p.PCLAS) << c.what;
    EXPECT_EQ(c.count, p.CTX[3][0]) << c.what;
  }
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(gota_settings_naming(none, none, "W9GTA", bytes)) << "nothing whole to begin from";
  EXPECT_FALSE(gota_settings_naming(none, std::vector<uint8_t>(main.begin(), main.begin() + 118), "W9GTA", bytes));
}

// The main station's settings at the GOTA position: its own file with the
// club's call, class and section, the rest as it was; else the GOTA
// station's settings under them without their counts; else nothing.
TEST(GotaSettings, NameTheClubsStationInTheMainStationsSettings) {
  auto record = [](const char* call, const char* klass, const char* section, const char* band, int16_t count) {
    SettingsRecord p = {};
    copy_text(p.PCALL, call);
    copy_text(p.PCLAS, klass);
    copy_text(p.PSECT, section);
    copy_text(p.PBAND, band);
    copy_text(p.PMODE, "CW");
    p.CTX[3][0] = count;
    std::vector<uint8_t> bytes(kSettingsRecordSize);
    encode_settings(p, bytes.data());
    return bytes;
  };
  const std::vector<uint8_t> gota = record("W9GTA", "1D", "WI", "40", 4), none;
  const MainStationTexts club{"W9FD", "3A", "IL"};
  const struct {
    const char* what;
    std::vector<uint8_t> main_file;
    bool written;
    const char* band;  // of the record written: which file it began from
    int16_t count;
  } kCases[] = {
      {"a stale file of its own", record("N0CAL", "1E", "NFL", "20", 12), true, "20", 12},
      {"its own file, another section alone", record("W9FD", "3A", "WI", "20", 12), true, "20", 12},
      {"its own file, the club's station", record("W9FD", "3A", "IL", "20", 12), false, "", 0},
      {"its own file's texts with tails of older ones", record("W9FDX", "3AB", "ILL", "20", 12), true, "20", 12},
      {"no file of its own", none, true, "40", 0},
      {"a file of its own cut short", std::vector<uint8_t>(118, 'W'), true, "40", 0},
  };
  for (const auto& c : kCases) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(c.written, main_settings_naming(c.main_file, gota, club, bytes)) << c.what;
    if (!c.written) {
      EXPECT_TRUE(bytes.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(static_cast<size_t>(kSettingsRecordSize), bytes.size()) << c.what;
    // The texts alone, each member's tail zero: byte-exact as a save writes them.
    EXPECT_EQ(record("W9FD", "3A", "IL", c.band, c.count), bytes) << c.what;
  }
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(main_settings_naming(none, none, club, bytes)) << "nothing whole to begin from";
  EXPECT_TRUE(bytes.empty());
}
