// Log files: names, the 47-byte record against a fixture written by hand,
// loading and saving, and the edge cases of file length and memory.
#include "domain/logs/log_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "commands/log_changes.h"
#include "commands/log_saves.h"
#include "domain/logs/log_saving.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

// Puts band and mode straight into the form fields, where the log in use takes its file name from;
// call it before asking for a name.
void set_band_mode(State& s, const char* band, const char* mode) {
  copy_text(s.form.fields[kBandField].text, band);
  copy_text(s.form.fields[kModeField].text, mode);
}

// Loads fd20CW.log (the built-in band and mode) after writing `bytes` to it,
// and shows what the load tells, as the program does.
LogLoad load_bytes(Session& t, const std::vector<uint8_t>& bytes) {
  // The file is written first so that the load finds exactly these bytes, then the report is shown
  // as a separate step. The memory and size tests read row 25 afterwards and depend on that second
  // step.
  t.folder.write("fd20CW.log", bytes);
  const LoadResult loaded = read_log_file(t.state.log_in_use(), "fd20CW.log");
  show_load_report(t.state, loaded.report);
  return loaded.outcome;
}

// Every link of the list agrees with its neighbour, and oldest and newest end it.
void expect_linked(const State& s, size_t count) {
  // Walks from oldest to newest with `before` one contact behind. The first contact must have a
  // null `older`, and after the last one `before` must equal `newest`. For an empty list the loop
  // does not run, so `newest` has to be null and the count 0.
  size_t n = 0;
  const LoggedContact* before = nullptr;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer) {
    EXPECT_EQ(before, c->older);
    before = c;
    ++n;
  }
  EXPECT_EQ(count, n);
  EXPECT_EQ(before, s.list.newest);
}

TEST(LogFileNames, FromBandModeAndExtension) {
  struct Case {
    const char* band;
    const char* mode;
    LogFileKind kind;
    const char* name;
  } cases[] = {
      {"20", "CW", LogFileKind::kLog, "fd20CW.log"},
      {"160", "SSB", LogFileKind::kLog, "fd160SSB.log"},  // 12 characters
      {"160", "DIG", LogFileKind::kBackup, "fd160DIG.bak"},
      {"02", "FM", LogFileKind::kExport, "fd02FM.asc"},
      {"40", "SSB", LogFileKind::kJournal, "fd40SSB.buf"},
      {"20", "cw", LogFileKind::kLog, "fd20cw.log"},  // letters keep their case
  };
  for (const Case& c : cases) {
    Session t;
    set_band_mode(t.state, c.band, c.mode);
    EXPECT_EQ(c.name, log_file_of(t.state.log_in_use(), c.kind)) << c.band << c.mode;
  }
}

TEST(LogFileNames, OnlyDigitsAndLettersMakeAName) {
  struct Case {
    const char* band;
    const char* mode;
  } cases[] = {
      {"1/", "CW"}, {"..", "CW"}, {"/", "CW"},  {"20", ".."},    {"20", "C/"},
      {"2 ", "CW"}, {"20", "C1"}, {"2-", "CW"}, {"20", "C\x80"},
  };
  // An empty name is how log_file_of refuses. The pair 20 and C1 shows that a digit, fine in a
  // band, is refused in a mode.
  for (const Case& c : cases) {
    Session t;
    set_band_mode(t.state, c.band, c.mode);
    EXPECT_EQ("", log_file_of(t.state.log_in_use(), LogFileKind::kLog)) << c.band << " " << c.mode;
  }
}

TEST(LogFileRecord, ReadsTheHandWrittenFixture) {
  Session t;
  const std::vector<uint8_t> fixture = hex_fixture("three_contacts.log.hex");
  // Three records of 47 bytes make 141. A fixture of another size stops the test here, since the
  // checks below would then say nothing about the reader.
  ASSERT_EQ(3u * kRecordSize, fixture.size());
  EXPECT_EQ(LogLoad::kLoaded, load_bytes(t, fixture));
  EXPECT_EQ(3, t.state.list.counted());
  EXPECT_TRUE(same_contacts(three_contacts(), list_of(t.state)));
  expect_linked(t.state, 3);
  EXPECT_STREQ("K4AA", t.state.list.oldest->CALL);
  EXPECT_STREQ("VE3ABC/QRP", t.state.list.newest->CALL);
  // 130 is past 127, so a year byte read as signed would come out as -126.
  EXPECT_EQ(130, t.state.list.newest->OUTYY);  // 2030
}

TEST(LogFileRecord, WritesTheHandWrittenFixture) {
  Session t;
  for (const LoggedContact& c : three_contacts()) log_contact(t.state, c);
  ASSERT_TRUE(write_log_file(t.state.log_in_use(), "fd20CW.log").ok());
  // The comparison is byte for byte, so it also fixes what the writer puts after each text's NUL
  // and in the link words, not just the visible contact data.
  EXPECT_EQ(hex_fixture("three_contacts.log.hex"), t.folder.read("fd20CW.log"));
}

TEST(LogFileRecord, ReaderIgnoresLinkWordsAndBytesAfterTheNul) {
  Session t;
  std::vector<uint8_t> bytes = hex_fixture("three_contacts.log.hex");
  // Fill every byte after a text's NUL and every link word with junk.
  const int text_members[][2] = {{0, 8}, {8, 8}, {16, 11}, {27, 5}, {32, 5}};
  for (int r = 0; r < 3; ++r) {
    uint8_t* rec = bytes.data() + r * kRecordSize;
    // Each pair is the offset and size of a text member within the record.
    for (const auto& m : text_members) {
      // The search for the NUL is bounded by the member. For K4AA in the 11-byte call at offset 16
      // the length is 4, so the NUL at 20 stays and junk fills 21 to 26. A text filling its whole
      // member would get no junk.
      size_t len = strnlen(reinterpret_cast<const char*>(rec + m[0]), static_cast<size_t>(m[1]));
      for (size_t i = len + 1; i < static_cast<size_t>(m[1]); ++i) rec[m[0] + i] = static_cast<uint8_t>(0xA5 + i);
    }
    // The last four bytes of the record, 43 to 46, are the two link words. The loader must build
    // its links afresh, because these values point at nothing in the list.
    rec[43] = 0xEF, rec[44] = 0xBE, rec[45] = 0x34, rec[46] = 0x12;
  }
  EXPECT_EQ(LogLoad::kLoaded, load_bytes(t, bytes));
  EXPECT_TRUE(same_contacts(three_contacts(), list_of(t.state)));
  expect_linked(t.state, 3);
  // Written again, the file is the clean fixture.
  ASSERT_TRUE(write_log_file(t.state.log_in_use(), "fd20CW.log").ok());
  EXPECT_EQ(hex_fixture("three_contacts.log.hex"), t.folder.read("fd20CW.log"));
}

TEST(LogFileRecord, TextWithoutItsNulIsCutAtItsMember) {
  std::vector<uint8_t> rec(kRecordSize, 0);
  const char* full = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijk";  // 37 letters: every text byte
  // The five members take 8 + 8 + 11 + 5 + 5 = 37 bytes and lie back to back, so without a NUL an
  // unbounded copy would run on into the next member. Each loses its last letter to the NUL: H, P,
  // a, f and k.
  std::memcpy(rec.data(), full, 37);
  LoggedContact c;
  decode_contact(rec.data(), c);
  EXPECT_STREQ("ABCDEFG", c.OPERATOR);  // 8 bytes, 7 kept
  EXPECT_STREQ("IJKLMNO", c.LOGGER);    // from offset 8
  EXPECT_STREQ("QRSTUVWXYZ", c.CALL);   // from offset 16, 10 kept
  EXPECT_STREQ("bcde", c.CLASS);        // from offset 27
  EXPECT_STREQ("ghij", c.SECTION);      // from offset 32
  EXPECT_EQ(nullptr, c.newer);
  EXPECT_EQ(nullptr, c.older);
}

TEST(LogFileLoad, LengthsOfFile) {
  struct Case {
    size_t size;
    size_t records;
    const char* note;
  } cases[] = {
      {0, 0, "empty file"},        {46, 0, "shorter than one record"},
      {47, 1, "one record"},       {47 * 2 + 20, 2, "a trailing piece is ignored"},
      {47 * 5, 5, "five records"},
  };
  for (const Case& c : cases) {
    Session t;
    std::vector<uint8_t> bytes = log_bytes(6);
    // Cutting six whole records gives each length: 114 bytes hold two records with 20 bytes left
    // over. Size 0 still leaves a file in the folder, so the outcome is kLoaded, not kNoLog.
    bytes.resize(c.size);
    EXPECT_EQ(LogLoad::kLoaded, load_bytes(t, bytes)) << c.note;
    EXPECT_EQ(static_cast<int16_t>(c.records), t.state.list.counted()) << c.note;
    expect_linked(t.state, c.records);
    EXPECT_EQ(c.records == 0, t.state.list.oldest == nullptr) << c.note;
    if (c.records == 1) {
      EXPECT_EQ(t.state.list.oldest, t.state.list.newest);
    }
    EXPECT_FALSE(t.state.logs.save_refused) << c.note;
    // One block is in use for each contact loaded.
    EXPECT_EQ(static_cast<int>(c.records), t.platform.blocks_in_use()) << c.note;  // the spare block went back
  }
}

TEST(LogFileLoad, NoFileLeavesTheListAsItWas) {
  Session t;
  log_contact(t.state, numbered_contact(1));
  LoggedContact* only = t.state.list.oldest;
  // Calls read_log_file directly because load_bytes would create the file. Comparing pointers
  // below proves that the very same contact stays in the list, not an equal copy.
  EXPECT_EQ(LogLoad::kNoLog, read_log_file(t.state.log_in_use(), "fd20CW.log").outcome);
  EXPECT_EQ(only, t.state.list.oldest);
  EXPECT_EQ(only, t.state.list.newest);
  EXPECT_FALSE(t.state.logs.save_refused);
  EXPECT_FALSE(t.folder.exists("fd20CW.log"));
}

TEST(LogFileLoad, SaveThenLoadGivesTheSameContactsInOrder) {
  Session t;
  for (int i = 1; i <= 200; ++i) log_contact(t.state, numbered_contact(i));
  // Copied before the load, which replaces the list.
  const std::vector<LoggedContact> before = list_of(t.state);
  ASSERT_TRUE(write_log_file(t.state.log_in_use(), "fd20CW.log").ok());
  EXPECT_EQ(200u * kRecordSize, t.folder.read("fd20CW.log").size());
  EXPECT_EQ(LogLoad::kLoaded, read_log_file(t.state.log_in_use(), "fd20CW.log").outcome);
  EXPECT_EQ(200, t.state.list.counted());
  EXPECT_TRUE(same_contacts(before, list_of(t.state)));
  expect_linked(t.state, 200);
  // 400 blocks here would mean that the load kept the old list beside the new one.
  EXPECT_EQ(200, t.platform.blocks_in_use());  // the old list was given back
}

TEST(LogFileLoad, ABackupIsTheLogAndLeavesItsCount) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  load_current_log(t.state);
  ASSERT_TRUE(save_backup(t.state));
  EXPECT_EQ(3, t.state.list.counted());
  EXPECT_EQ(t.folder.read("fd20CW.log"), t.folder.read("fd20CW.bak"));
  // Two empty files would also be equal, so the size is checked against three records.
  EXPECT_EQ(log_bytes(3).size(), t.folder.read("fd20CW.bak").size());
}

TEST(LogFileLoad, NoMemoryForTheFirstContact) {
  Session t;
  t.platform.limit_blocks(0);
  EXPECT_EQ(LogLoad::kRefused, load_bytes(t, log_bytes(3)));
  EXPECT_EQ("MEM ERR 1", row_text(t.console(), 25, 70, 78));
  EXPECT_EQ("RRRRRRRRR", row_attributes(t.console(), 25, 70, 78));
  EXPECT_EQ(nullptr, t.state.list.oldest);
  // The list is now empty while the file still holds three contacts; the refusal keeps a later
  // save from replacing them with nothing.
  EXPECT_TRUE(t.state.logs.save_refused);
}

TEST(LogFileLoad, NoMemoryForAFurtherContactGivesAnEmptyList) {
  Session t;
  log_contact(t.state, numbered_contact(99));  // an old list, given back by the load
  t.platform.limit_blocks(2);
  EXPECT_EQ(LogLoad::kRefused, load_bytes(t, log_bytes(3)));
  EXPECT_EQ("MEM ERR 2", row_text(t.console(), 25, 70, 78));
  EXPECT_EQ(nullptr, t.state.list.oldest);
  EXPECT_EQ(nullptr, t.state.list.newest);
  // Neither the old contact nor those read before memory ran out may stay allocated.
  EXPECT_EQ(0, t.platform.blocks_in_use());
  EXPECT_TRUE(t.state.logs.save_refused);
  // Another load that works lifts the refusal.
  t.platform.unlimit_blocks();
  EXPECT_EQ(LogLoad::kLoaded, load_bytes(t, log_bytes(3)));
  EXPECT_FALSE(t.state.logs.save_refused);
}

TEST(LogFileLoad, MostRecordsTheCounterCanCount) {
  Session t;
  // 32767 is the largest value of the signed 16-bit counter; one more would wrap to -32768.
  EXPECT_EQ(LogLoad::kLoaded, load_bytes(t, log_bytes(kMostRecords)));
  EXPECT_EQ(32767, t.state.list.counted());
  EXPECT_FALSE(t.state.logs.save_refused);

  Session u;
  log_contact(u.state, numbered_contact(1));
  EXPECT_EQ(LogLoad::kRefused, load_bytes(u, log_bytes(kMostRecords + 1)));
  // A refused load does not bring the old list back: the contact logged above is gone as well.
  EXPECT_EQ(nullptr, u.state.list.oldest);
  EXPECT_EQ(0, u.platform.blocks_in_use());
  EXPECT_TRUE(u.state.logs.save_refused);
  EXPECT_EQ("fd20CW.log holds more than 32767 contacts: not loaded, file kept", row_text(u.console(), 25, 1, 64));
  EXPECT_EQ('R', row_attributes(u.console(), 25, 1, 1)[0]);
}

TEST(LogFileLoad, AnUnreadableFileIsNeverSavedOver) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(4));
  // Only reads of this one file fail, so a write would go through. The file survives because
  // write_current_log refuses.
  t.platform.set_fault(
      [](const std::string& op, const std::string& name) { return op == "read" && name == "fd20CW.log" ? EACCES : 0; });
  load_current_log(t.state);
  EXPECT_EQ(0, t.state.list.counted());
  EXPECT_TRUE(t.state.logs.save_refused);
  EXPECT_EQ("unable to read fd20CW.log: Permission denied; file kept as it is", row_text(t.console(), 25, 1, 64));
  // With a contact in the list, a save that went ahead would put one record in place of four.
  log_contact(t.state, numbered_contact(7));
  EXPECT_FALSE(write_current_log(t.state.log_in_use()).ok());
  EXPECT_EQ(log_bytes(4), t.folder.read("fd20CW.log"));
}

}  // namespace
