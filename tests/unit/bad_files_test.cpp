// Bad files in the program's folder: each is met with a message or with the
// behaviour the file formats define, never a crash, and nothing that was on
// disk is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <random>

#include "entry/startup.h"
#include "support/entry_fixture.h"
#include "support/log_calls.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

// Every entry of a folder: a file's bytes, or "<folder>".
using FolderImage = std::map<std::string, std::vector<uint8_t>>;

FolderImage image_of(const TempFolder& folder) {
  FolderImage image;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      const std::string mark = "<folder>";
      image[name] = std::vector<uint8_t>(mark.begin(), mark.end());
    } else {
      image[name] = folder.read(name);
    }
  }
  return image;
}

std::vector<uint8_t> random_bytes(size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// What the screen showed once start-up was done.
struct AfterStart {
  std::string row25;
  std::string counter;
  std::string panel_bottom;  // row 17, the newest contact
};

// Runs start-up past the banner; `more` adds keys after the snapshot.
AfterStart start(Session& t, const std::function<void()>& more = {}) {
  AfterStart seen;
  t.platform.key(13).then([&] {
    seen.row25 = trimmed(row_bytes(t.console(), 25));
    seen.counter = row_bytes(t.console(), 5, 71, 75);
    seen.panel_bottom = row_bytes(t.console(), 17, 3, 76);
  });
  if (more) more();
  run_program(t.state);
  return seen;
}

TEST(BadFiles, LogOfRandomBytes) {
  Session t;
  t.folder.write("fd20CW.log", random_bytes(20 * kRecordSize + 13, 1));
  const FolderImage before = image_of(t.folder);
  const AfterStart seen = start(t);
  // Twenty records of whatever bytes, the piece after them ignored.
  EXPECT_EQ(20, t.state.list.counted());
  EXPECT_EQ("20   ", seen.counter);
  EXPECT_EQ(20, t.state.list.counted());
  for (const LoggedContact* c = t.state.list.oldest; c != nullptr; c = c->newer) EXPECT_LT(strnlen(c->CALL, 11), 11u);
  EXPECT_EQ(before, image_of(t.folder));
}

TEST(BadFiles, LogWhoseTextsHaveNoNul) {
  Session t;
  std::vector<uint8_t> record(kRecordSize, 0);
  std::fill(record.begin(), record.begin() + 37, 'A');  // OPERATOR to SECTION, no NUL anywhere
  const uint8_t time[] = {18, 3, 7, 6, 5, 95};
  std::copy(std::begin(time), std::end(time), record.begin() + 37);
  t.folder.write("fd20CW.log", record);
  const FolderImage before = image_of(t.folder);
  const AfterStart seen = start(t);
  // Each text is cut within its member: a field of width w holds w - 1 characters.
  ASSERT_EQ(1, t.state.list.counted());
  const LoggedContact& c = *t.state.list.oldest;
  EXPECT_STREQ("AAAAAAA", c.OPERATOR);
  EXPECT_STREQ("AAAAAAA", c.LOGGER);
  EXPECT_STREQ("AAAAAAAAAA", c.CALL);
  EXPECT_STREQ("AAAA", c.CLASS);
  EXPECT_STREQ("AAAA", c.SECTION);
  EXPECT_EQ("06-05-95  18:03:07  AAAAAAAAAA  AAAA  AAAA  20   CW   L AAAAAAA  O AAAAAAA", trimmed(seen.panel_bottom));
  EXPECT_EQ(before, image_of(t.folder));
}

TEST(BadFiles, SettingsWithABandOfControlBytes) {
  Session t;
  std::vector<uint8_t> settings = hex_fixture("vorak.cfg.hex");
  ASSERT_EQ(119u, settings.size());
  const uint8_t band[4] = {0x01, 0x07, 0x1B, 0x00};  // a smiling face, the bell, Esc
  std::copy(std::begin(band), std::end(band), settings.begin() + 21);
  t.folder.write("vorak.cfg", settings);
  const FolderImage before = image_of(t.folder);
  std::string after_logging, band_cells;
  const AfterStart seen = start(t, [&] {
    t.platform.keys("k9xyz\r")
        .then([&] {
          after_logging = trimmed(row_bytes(t.console(), 25));
          band_cells = row_bytes(t.console(), 5, 9, 11);
        })
        .alt('q');
  });
  // The band stands in its field as the file gave it; no file is named with it.
  EXPECT_STREQ("\x01\x07\x1b", t.state.form.fields[kBandField].text);
  EXPECT_EQ("\x01\x07\x1b", band_cells);
  EXPECT_EQ("no log file: band \x01\x07\x1b or mode SSB is unfit for a file name", seen.row25);
  // No log can keep a contact: none is taken, so the quit has no log to write.
  EXPECT_EQ("Not logged: band \x01\x07\x1b or mode SSB is unfit for a file name", after_logging);
  EXPECT_EQ(0, t.state.list.counted());
  EXPECT_EQ(before, image_of(t.folder));
}

TEST(BadFiles, JournalOfRandomBytes) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  const std::vector<uint8_t> junk = random_bytes(500, 2);
  t.folder.write("fd20CW.buf", junk);
  const AfterStart seen = start(t);
  EXPECT_EQ("journal fd20CW.buf does not fit fd20CW.log: kept as fd20CW.buf.bad", seen.row25);
  EXPECT_EQ("N1 N2 N3", list_calls(t.state));
  EXPECT_EQ("3    ", seen.counter);
  // Kept whole under its new name; the log as it was.
  const FolderImage expected = {{"fd20CW.log", log_bytes(3)}, {"fd20CW.buf.bad", junk}};
  EXPECT_EQ(expected, image_of(t.folder));
}

TEST(BadFiles, JournalThatIsAFolder) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  ASSERT_EQ(0, mkdir(t.folder.file("fd20CW.buf").c_str(), 0755));
  t.folder.write("fd20CW.buf/inside", {1, 2, 3});
  std::string after_logging;
  const AfterStart seen = start(t, [&] {
    t.platform.keys("w1aw\r1e\rct\r").then([&] { after_logging = trimmed(row_bytes(t.console(), 25)); }).alt('q');
  });
  EXPECT_EQ("unable to read journal fd20CW.buf: Is a directory", seen.row25);
  // Without its journal the log takes no contact, and the operator is told why.
  EXPECT_EQ("Not logged: unable to read journal fd20CW.buf: Is a directory", after_logging);
  EXPECT_EQ("N1 N2 N3", list_calls(t.state));
  // The quit saves the log with the contacts it had; the folder stays as it was.
  EXPECT_EQ("N1 N2 N3", log_file_calls(t.folder.read("fd20CW.log")));
  struct stat info;
  ASSERT_EQ(0, stat(t.folder.file("fd20CW.buf").c_str(), &info));
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), t.folder.read("fd20CW.buf/inside"));
}

}  // namespace
