// The journal beside each log: every change of the list survives a crash,
// and the log files stay as they were written.
#include "domain/logs/journal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include "base/crc32.h"
#include "commands/log_changes.h"
#include "commands/log_saves.h"
#include "domain/logs/log_saving.h"
#include "entry/startup.h"
#include "screen/status_line.h"
#include "support/entry_fixture.h"
#include "support/log_calls.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

// Sizes of the records as the journal stores them: type, length, payload, CRC.
constexpr size_t kHeaderBytes = 2 + 9 + 4;
constexpr size_t kLoggedBytes = 2 + 47 + 4;
constexpr size_t kEditedBytes = 2 + 25 + 4;
constexpr size_t kDeletedBytes = 2 + 4 + 4;

// The program started again on a folder after a crash: a fresh platform and
// state, only the files left behind.
struct Restart {
  explicit Restart(const std::string& folder) : platform(folder), state(platform, kQrpEdition) {}
  ScriptedPlatform platform;
  State state;
};

std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }
std::string row25(const Console& console) { return trimmed(row_text(console, 25)); }
std::string counter_of(const Console& console) { return row_bytes(console, 5, 71, 75); }

// The count of band 20, mode CW in a settings file.
int16_t count_20cw(const std::vector<uint8_t>& settings) {
  const size_t at = 53 + 8 * 3 + 2 * 0;
  return static_cast<int16_t>(settings.at(at) | settings.at(at + 1) << 8);
}

// Logs a contact through the program's own path: the list, then the journal.
void log_and_journal(State& s, const LoggedContact& c) {
  log_contact(s, c);
  ASSERT_TRUE(journal_logged(s, *s.list.newest));
}

// The calls in the log file `name`.
std::string calls_in_file(const TempFolder& folder, const std::string& name) {
  return log_file_calls(folder.read(name));
}

// A session crashed after three contacts, an edit and a deletion: the
// journal holds them, the log file none.
TEST(Journal, ReplayGivesTheListOfTheMomentOfTheCrash) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(2));  // N1 and N2, saved before
  t.platform.key(13)
      .keys("k4aa\r2a\rnfl\r")
      .keys("w1aw\r1e\rct\r")
      .keys("ab1c\r3a\rsfl\r")
      .keys("w1aw\re\x1bw1aw/3\r\r\r")           // the call of W1AW becomes W1AW/3
      .keys("n1\rd");                            // N1 is deleted
  EXPECT_EQ(Flow::kStop, run_program(t.state));  // the script ends: no save, as in a crash
  ASSERT_EQ("N2 K4AA W1AW/3 AB1C", list_calls(t.state));
  EXPECT_EQ(log_bytes(2), t.folder.read("fd20CW.log"));
  EXPECT_FALSE(t.folder.exists("vorak.cfg"));
  EXPECT_EQ(kHeaderBytes + 3 * kLoggedBytes + kEditedBytes + kDeletedBytes, t.folder.read("fd20CW.buf").size());

  Restart r(t.folder.path());
  std::string counter, panel_bottom, panel_top, status;
  r.platform.key(13)
      .then([&] {
        counter = counter_of(r.platform.console());
        panel_top = trimmed(row_bytes(r.platform.console(), 14, 23, 32));
        panel_bottom = trimmed(row_bytes(r.platform.console(), 17, 23, 32));
        status = row25(r.platform.console());
      })
      .alt('q');
  EXPECT_EQ(Flow::kQuit, run_program(r.state));
  EXPECT_EQ("N2 K4AA W1AW/3 AB1C", list_calls(r.state));
  EXPECT_EQ(4, r.state.list.counted());
  EXPECT_EQ("4    ", counter);
  EXPECT_EQ("N2", panel_top);
  EXPECT_EQ("AB1C", panel_bottom);
  EXPECT_NE(std::string::npos, status.find("ALT")) << status;  // no message: the journal fitted
  // The quit's save holds every change and ends the journal; the settings count agrees.
  EXPECT_EQ("N2 K4AA W1AW/3 AB1C", calls_in_file(t.folder, "fd20CW.log"));
  EXPECT_FALSE(t.folder.exists("fd20CW.buf"));
  EXPECT_EQ(4, count_20cw(t.folder.read("vorak.cfg")));
}

TEST(Journal, ReplayKeepsEveryMemberOfALoggedContact) {
  Session t;
  load_current_log(t.state);
  const std::vector<LoggedContact> contacts = three_contacts();
  for (const LoggedContact& c : contacts) log_and_journal(t.state, c);
  Restart r(t.folder.path());
  load_current_log(r.state);
  EXPECT_TRUE(same_contacts(contacts, list_of(r.state)));
  EXPECT_EQ(3, r.state.list.counted());
  EXPECT_EQ(r.state.list.oldest->older, nullptr);
  EXPECT_EQ(r.state.list.newest->newer, nullptr);
}

TEST(Journal, TornLastRecordIsIgnoredAndCutOff) {
  Session t;
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(1));
  log_and_journal(t.state, numbered_contact(2));
  const std::vector<uint8_t> whole = t.folder.read("fd20CW.buf");
  ASSERT_EQ(kHeaderBytes + 2 * kLoggedBytes, whole.size());
  // The power fails during the third append: a piece of each length, and a
  // record whole in length whose last bytes never reached the disk.
  log_and_journal(t.state, numbered_contact(3));
  const std::vector<uint8_t> three = t.folder.read("fd20CW.buf");
  std::vector<std::vector<uint8_t>> torn;
  for (size_t piece : {size_t{1}, size_t{2}, size_t{30}, kLoggedBytes - 1})
    torn.emplace_back(three.begin(), three.begin() + static_cast<long>(whole.size() + piece));
  for (const std::vector<uint8_t>& bytes : torn) {
    SCOPED_TRACE(bytes.size());
    t.folder.write("fd20CW.buf", bytes);
    Restart r(t.folder.path());
    load_current_log(r.state);
    EXPECT_EQ("N1 N2", list_calls(r.state));
    EXPECT_EQ(2, r.state.list.counted());
    EXPECT_EQ(whole, t.folder.read("fd20CW.buf"));  // cut back to the whole records
    // The next change follows the whole records, so a later replay finds it.
    log_and_journal(r.state, numbered_contact(4));
    Restart again(t.folder.path());
    load_current_log(again.state);
    EXPECT_EQ("N1 N2 N4", list_calls(again.state));
    EXPECT_EQ("", row25(again.platform.console()));
  }
}

// A last record whole in length that fails its check was written whole and
// harmed afterwards (a flipped bit, sectors that never reached the disk):
// that is damage, kept and reported, never taken for an append cut short.
TEST(Journal, WholeLastRecordThatFailsItsCheckIsDamage) {
  struct Change {
    const char* what;
    std::function<bool(State&)> journal;
  };
  const Change changes[] = {
      {"logged", [](State& s) { return journal_logged(s, numbered_contact(3)); }},
      {"edited", [](State& s) { return journal_edited(s, 0, numbered_contact(7)); }},
      {"deleted", [](State& s) { return s.own_journal.journal_deleted(s, 1); }},
  };
  struct Harm {
    const char* what;
    std::function<void(std::vector<uint8_t>&, size_t record)> apply;
  };
  const Harm harms[] = {
      {"a bit of the payload", [](std::vector<uint8_t>& b, size_t record) { b[record + 4] ^= 0x08; }},
      {"a bit of the check", [](std::vector<uint8_t>& b, size_t) { b[b.size() - 2] ^= 0x01; }},
      {"an unwritten end", [](std::vector<uint8_t>& b, size_t) { std::fill(b.end() - 4, b.end(), 0); }},
  };
  for (const Change& change : changes) {
    for (const Harm& harm : harms) {
      SCOPED_TRACE(std::string(change.what) + ", " + harm.what);
      Session t;
      load_current_log(t.state);
      log_and_journal(t.state, numbered_contact(1));
      log_and_journal(t.state, numbered_contact(2));
      const std::vector<uint8_t> good = t.folder.read("fd20CW.buf");
      ASSERT_TRUE(change.journal(t.state));
      std::vector<uint8_t> harmed = t.folder.read("fd20CW.buf");
      harm.apply(harmed, good.size());
      t.folder.write("fd20CW.buf", harmed);

      Restart r(t.folder.path());
      load_current_log(r.state);
      EXPECT_EQ("N1 N2", list_calls(r.state));
      EXPECT_EQ(2, r.state.list.counted());
      EXPECT_EQ("journal fd20CW.buf damaged after 2 changes: kept as fd20CW.buf.bad", row25(r.platform.console()));
      EXPECT_EQ(harmed, t.folder.read("fd20CW.buf.bad"));
      EXPECT_EQ(good, t.folder.read("fd20CW.buf"));  // started again from the good part
    }
  }
}

TEST(Journal, JournalTornInItsHeaderHeldNothingAndGoes) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(1));
  const std::vector<uint8_t> header = journal_header(kRecordSize, crc32_of(log_bytes(1).data(), kRecordSize));
  t.folder.write("fd20CW.buf", std::vector<uint8_t>(header.begin(), header.begin() + 7));
  load_current_log(t.state);
  EXPECT_EQ("N1", list_calls(t.state));
  EXPECT_FALSE(t.folder.exists("fd20CW.buf"));
  log_and_journal(t.state, numbered_contact(2));
  Restart r(t.folder.path());
  load_current_log(r.state);
  EXPECT_EQ("N1 N2", list_calls(r.state));
}

// The log was changed by another program after the journal began.
TEST(Journal, JournalOfAnotherLogIsKeptAsideAndReported) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(9));
  const std::vector<uint8_t> journal = t.folder.read("fd20CW.buf");
  t.folder.write("fd20CW.log", log_bytes(2));  // another program rewrote the log

  for (const char* aside : {"fd20CW.buf.bad", "fd20CW.buf.bad2"}) {
    SCOPED_TRACE(aside);
    t.folder.write("fd20CW.buf", journal);
    Restart r(t.folder.path());
    load_current_log(r.state);
    EXPECT_EQ("N1 N2", list_calls(r.state));  // the log as it is, nothing applied
    EXPECT_EQ(2, r.state.list.counted());
    EXPECT_EQ(std::string("journal fd20CW.buf does not fit fd20CW.log: kept as ") + aside, row25(r.platform.console()));
    EXPECT_EQ(std::string(80, 'R'), row_attributes(r.platform.console(), 25));
    EXPECT_FALSE(t.folder.exists("fd20CW.buf"));
    EXPECT_EQ(journal, t.folder.read(aside));
    EXPECT_EQ(log_bytes(2), t.folder.read("fd20CW.log"));
    // A save of the log leaves the kept journal alone; the next change starts a new one.
    log_and_journal(r.state, numbered_contact(5));
    EXPECT_TRUE(save_current_log(r.state));
    EXPECT_EQ(journal, t.folder.read(aside));
    EXPECT_EQ("N1 N2 N5", calls_in_file(t.folder, "fd20CW.log"));
    t.folder.write("fd20CW.log", log_bytes(2));
  }
  EXPECT_EQ(journal, t.folder.read("fd20CW.buf.bad"));
}

TEST(Journal, JournalWithoutItsLogIsKeptAside) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(9));
  ASSERT_EQ(0, std::remove(t.folder.file("fd20CW.log").c_str()));
  Restart r(t.folder.path());
  load_current_log(r.state);
  EXPECT_EQ("", list_calls(r.state));
  EXPECT_EQ(0, r.state.list.counted());
  EXPECT_TRUE(t.folder.exists("fd20CW.buf.bad"));
}

// Damage after good records: the good changes are replayed, the whole file
// is kept aside, and the journal starts again from the good part.
TEST(Journal, DamagedJournalReplaysItsGoodPartAndIsKeptWhole) {
  Session t;
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(1));
  log_and_journal(t.state, numbered_contact(2));
  log_and_journal(t.state, numbered_contact(3));
  std::vector<uint8_t> damaged = t.folder.read("fd20CW.buf");
  damaged[kHeaderBytes + kLoggedBytes + 20] ^= 0x40;  // a bit flipped in the second contact
  t.folder.write("fd20CW.buf", damaged);

  Restart r(t.folder.path());
  load_current_log(r.state);
  EXPECT_EQ("N1", list_calls(r.state));
  EXPECT_EQ(1, r.state.list.counted());
  EXPECT_EQ("journal fd20CW.buf damaged after 1 changes: kept as fd20CW.buf.bad", row25(r.platform.console()));
  EXPECT_EQ(damaged, t.folder.read("fd20CW.buf.bad"));
  EXPECT_EQ(kHeaderBytes + kLoggedBytes, t.folder.read("fd20CW.buf").size());
  log_and_journal(r.state, numbered_contact(4));
  Restart again(t.folder.path());
  load_current_log(again.state);
  EXPECT_EQ("N1 N4", list_calls(again.state));
}

// A kill after the save's rename and before the journal's removal: every
// change of the journal is in the log, so the next start ends the journal
// without a word, and the journal that follows is found by the next replay.
TEST(Journal, JournalOfAFinishedSaveIsDoneAndGoesWithoutAWord) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(2));
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(3));
  log_and_journal(t.state, numbered_contact(4));
  // The kill comes where the journal would have been removed.
  t.platform.set_fault(
      [](const std::string& op, const std::string& name) { return op == "remove" && name == "fd20CW.buf" ? EIO : 0; });
  ASSERT_TRUE(write_current_log(t.state.log_in_use()).ok());
  t.platform.set_fault(nullptr);
  ASSERT_EQ("N1 N2 N3 N4", calls_in_file(t.folder, "fd20CW.log"));
  ASSERT_TRUE(t.folder.exists("fd20CW.buf"));

  Restart r(t.folder.path());
  load_current_log(r.state);
  EXPECT_EQ("N1 N2 N3 N4", list_calls(r.state));
  EXPECT_EQ(4, r.state.list.counted());
  EXPECT_EQ("", row25(r.platform.console()));
  EXPECT_FALSE(t.folder.exists("fd20CW.buf"));
  EXPECT_FALSE(t.folder.exists("fd20CW.buf.bad"));
  log_and_journal(r.state, numbered_contact(5));
  Restart again(t.folder.path());
  load_current_log(again.state);
  EXPECT_EQ("N1 N2 N3 N4 N5", list_calls(again.state));
  EXPECT_EQ("", row25(again.platform.console()));
}

// A save that did not reach the log leaves the journal in force, with the
// changes made after it; one whose file was renamed in although it was
// reported as failed leaves a log that holds the changes up to that save.
TEST(Journal, JournalGoesOnPastASaveThatFailed) {
  struct Case {
    const char* what;
    bool renamed;
  } cases[] = {{"the old log stayed", false}, {"the new log came in all the same", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session t;
    t.folder.write("fd20CW.log", log_bytes(2));
    load_current_log(t.state);
    log_and_journal(t.state, numbered_contact(3));
    t.platform.set_fault([](const std::string& op, const std::string&) { return op == "write" ? ENOSPC : 0; });
    ASSERT_FALSE(write_current_log(t.state.log_in_use()).ok());
    t.platform.set_fault(nullptr);
    if (c.renamed) t.folder.write("fd20CW.log", encode_log(t.state.list));
    log_and_journal(t.state, numbered_contact(4));
    find_call(t.state.list, "N1");
    ASSERT_TRUE(t.state.own_journal.journal_deleted(t.state, t.state.list.found_index));

    Restart r(t.folder.path());
    load_current_log(r.state);
    EXPECT_EQ("N2 N3 N4", list_calls(r.state));
    EXPECT_EQ(3, r.state.list.counted());
    EXPECT_EQ("", row25(r.platform.console()));
    EXPECT_FALSE(t.folder.exists("fd20CW.buf.bad"));
  }
}

TEST(Journal, SaveEndsTheJournalAndTheNextChangeStartsANewOne) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(2));
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(3));
  ASSERT_TRUE(t.folder.exists("fd20CW.buf"));
  EXPECT_TRUE(save_current_log(t.state));
  EXPECT_FALSE(t.folder.exists("fd20CW.buf"));
  EXPECT_EQ("N1 N2 N3", calls_in_file(t.folder, "fd20CW.log"));
  // A deletion after the save is journaled against the saved log.
  find_call(t.state.list, "N1");
  ASSERT_TRUE(t.state.own_journal.journal_deleted(t.state, t.state.list.found_index));
  const std::vector<uint8_t> saved = t.folder.read("fd20CW.log");
  std::vector<uint8_t> expected =
      journal_header(static_cast<uint32_t>(saved.size()), crc32_of(saved.data(), saved.size()));
  const std::vector<uint8_t> journal = t.folder.read("fd20CW.buf");
  ASSERT_EQ(kHeaderBytes + kDeletedBytes, journal.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), journal.begin()));
  Restart r(t.folder.path());
  load_current_log(r.state);
  EXPECT_EQ("N2 N3", list_calls(r.state));
}

// The backup writes the ".bak" file; the journal stays with its log.
TEST(Journal, ChangesAfterABackupAreJournaled) {
  Session t;
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(1));
  EXPECT_TRUE(save_backup(t.state));
  ASSERT_TRUE(t.folder.exists("fd20CW.bak"));
  log_and_journal(t.state, numbered_contact(2));
  Restart r(t.folder.path());
  load_current_log(r.state);
  EXPECT_EQ("N1 N2", list_calls(r.state));
}

TEST(Journal, BandChangeReplaysTheJournalOfTheNewLog) {
  Session first;
  copy_text(first.state.form.fields[kBandField].text, "40");
  load_current_log(first.state);
  log_and_journal(first.state, numbered_contact(7));
  log_and_journal(first.state, numbered_contact(8));
  ASSERT_TRUE(first.folder.exists("fd40CW.buf"));

  Restart r(first.folder.path());
  std::string counter, panel_bottom;
  r.platform.key(13).keys("n1\r2a\rnfl\r").alt('b').keys("40\r").then([&] {
    counter = counter_of(r.platform.console());
    panel_bottom = trimmed(row_bytes(r.platform.console(), 17, 23, 32));
  });
  EXPECT_EQ(Flow::kStop, run_program(r.state));
  EXPECT_STREQ("40", r.state.form.fields[kBandField].text);
  EXPECT_EQ("N7 N8", list_calls(r.state));
  EXPECT_EQ(2, r.state.list.counted());
  EXPECT_EQ("2    ", counter);
  EXPECT_EQ("N8", panel_bottom);
  // The log left behind was saved and its journal ended; its count is in the settings.
  EXPECT_EQ("N1", calls_in_file(first.folder, "fd20CW.log"));
  EXPECT_FALSE(first.folder.exists("fd20CW.buf"));
  EXPECT_EQ(1, count_20cw(first.folder.read("vorak.cfg")));
  EXPECT_TRUE(first.folder.exists("fd40CW.buf"));
}

// A folder without journals: loading writes nothing, and the first change
// is the first write.
TEST(Journal, NoJournalIsWrittenUntilAChange) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  t.platform.key(13)
      .then([&] { EXPECT_FALSE(t.folder.exists("fd20CW.buf")); })
      .keys("n2\r")
      .key(27)  // dismissed: no change
      .then([&] { EXPECT_FALSE(t.folder.exists("fd20CW.buf")); })
      .keys("w1aw\r1e\r\r");  // abandoned in the Section field: no change
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_FALSE(t.folder.exists("fd20CW.buf"));
  EXPECT_EQ(log_bytes(3), t.folder.read("fd20CW.log"));
  EXPECT_EQ(3, t.state.list.counted());

  Session u;
  u.folder.write("fd20CW.log", log_bytes(3));
  u.platform.key(13).keys("w1aw\r1e\rct\r");
  run_program(u.state);
  EXPECT_EQ(kHeaderBytes + kLoggedBytes, u.folder.read("fd20CW.buf").size());
  EXPECT_EQ(log_bytes(3), u.folder.read("fd20CW.log"));
}

// The bytes a change appends do not depend on the size of the log.
TEST(Journal, AppendCostsTheSameInALogOf30000AsOf3) {
  auto appended = [](int contacts) {
    Session t;
    t.folder.write("fd20CW.log", log_bytes(contacts));
    load_current_log(t.state);
    EXPECT_EQ(contacts, t.state.list.counted());
    std::vector<size_t> sizes{0};
    auto grew = [&] { sizes.push_back(t.folder.read("fd20CW.buf").size()); };
    log_and_journal(t.state, numbered_contact(contacts + 1));
    grew();
    log_and_journal(t.state, numbered_contact(contacts + 2));
    grew();
    EXPECT_TRUE(journal_edited(t.state, contacts - 1, *t.state.list.newest));
    grew();
    EXPECT_TRUE(t.state.own_journal.journal_deleted(t.state, contacts - 1));
    grew();
    std::vector<size_t> steps;
    for (size_t i = 1; i < sizes.size(); ++i) steps.push_back(sizes[i] - sizes[i - 1]);
    return steps;
  };
  const std::vector<size_t> expected = {kHeaderBytes + kLoggedBytes, kLoggedBytes, kEditedBytes, kDeletedBytes};
  EXPECT_EQ(expected, appended(3));
  EXPECT_EQ(expected, appended(30000));
}

// A write that fails (a full disk): the change stays in memory, the reason is
// on row 25, and nothing more is journaled until a save, after which the
// journal starts again.
TEST(Journal, FailedAppendStopsTheJournalUntilTheNextSave) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(4));
  t.platform.set_fault([](const std::string& op, const std::string&) { return op == "append" ? ENOSPC : 0; });
  find_call(t.state.list, "N1");
  EXPECT_FALSE(t.state.own_journal.journal_deleted(t.state, t.state.list.found_index));
  EXPECT_EQ("unable to write journal fd20CW.buf: No space left on device", row25(t.console()));
  t.platform.set_fault(nullptr);
  // Space again, but the journal would miss the deletion: the next change is not written.
  show_error_line(t.state.console, "");
  EXPECT_FALSE(journal_edited(t.state, 0, *t.state.list.oldest));
  EXPECT_EQ("unable to write journal fd20CW.buf: No space left on device", row25(t.console()));
  EXPECT_EQ(kHeaderBytes + kLoggedBytes, t.folder.read("fd20CW.buf").size());
  Restart crashed(t.folder.path());
  load_current_log(crashed.state);
  EXPECT_EQ("N1 N2 N3 N4", list_calls(crashed.state));  // the state when the journal stopped

  EXPECT_TRUE(save_current_log(t.state));
  EXPECT_FALSE(t.folder.exists("fd20CW.buf"));
  EXPECT_TRUE(journal_logged(t.state, *t.state.list.newest));
  EXPECT_TRUE(t.folder.exists("fd20CW.buf"));
}

// The disk fills during an append: the piece that was written is taken back.
TEST(Journal, AppendThatFailsPartWayLeavesWholeRecords) {
  Session t;
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(1));
  const std::vector<uint8_t> before = t.folder.read("fd20CW.buf");
  struct rlimit old_limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  limit.rlim_cur = before.size() + 20;  // room for 20 bytes of the next record
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
  const bool written = journal_logged(t.state, numbered_contact(2));
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(before, t.folder.read("fd20CW.buf"));
  EXPECT_EQ("unable to write journal fd20CW.buf: File too large", row25(t.console()));
}

// A log that was not loaded whole is never saved over; its journal is
// neither replayed nor written, and stays as it is.
TEST(Journal, LogThatDidNotLoadLeavesItsJournalAlone) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(4));
  const std::vector<uint8_t> journal = t.folder.read("fd20CW.buf");
  Restart r(t.folder.path());
  r.platform.limit_blocks(2);
  load_current_log(r.state);
  EXPECT_EQ(0, r.state.list.counted());
  EXPECT_FALSE(journal_logged(r.state, numbered_contact(5)));
  EXPECT_EQ(journal, t.folder.read("fd20CW.buf"));
  r.platform.unlimit_blocks();
}

TEST(Journal, OutOfMemoryDuringTheReplayRefusesTheSaves) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(2));
  load_current_log(t.state);
  log_and_journal(t.state, numbered_contact(3));
  log_and_journal(t.state, numbered_contact(4));
  const std::vector<uint8_t> journal = t.folder.read("fd20CW.buf");
  Restart r(t.folder.path());
  r.platform.limit_blocks(4);  // the log's two, their spare block, one more
  load_current_log(r.state);
  EXPECT_EQ("out of mem: journal not replayed whole", row25(r.platform.console()));
  // What was replayed is given up with the rest: the log is never saved over.
  EXPECT_EQ(0, r.state.list.counted());
  EXPECT_FALSE(write_log_file(r.state.log_in_use(), "fd20CW.log").ok());
  EXPECT_FALSE(journal_logged(r.state, numbered_contact(5)));
  EXPECT_EQ(journal, t.folder.read("fd20CW.buf"));
  EXPECT_EQ(log_bytes(2), t.folder.read("fd20CW.log"));
  r.platform.unlimit_blocks();
}

}  // namespace
