// A change is shown as done only once it is on disk: a log that cannot keep
// a change (it was refused at load, its journal is off, it is full, or its
// band or mode is none of the lists) takes none, says why on row 25 and what
// to do on row 24, and Alt-B and Alt-M still lead to another log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "commands/log_changes.h"
#include "domain/logs/change_refusal.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_saving.h"
#include "entry/startup.h"
#include "platform/keys.h"
#include "support/entry_fixture.h"
#include "support/log_calls.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// The fixture settings (40 SSB) with another band and mode.
std::vector<uint8_t> settings_on(const std::string& band, const std::string& mode) {
  std::vector<uint8_t> bytes = hex_fixture("vorak.cfg.hex");
  std::fill(bytes.begin() + 21, bytes.begin() + 29, 0);
  std::copy(band.begin(), band.end(), bytes.begin() + 21);
  std::copy(mode.begin(), mode.end(), bytes.begin() + 25);
  return bytes;
}

// A fault on one operation of one file.
ScriptedPlatform::Fault fault_on(const std::string& operation, const std::string& file, int error) {
  return [=](const std::string& op, const std::string& name) { return op == operation && name == file ? error : 0; };
}

// Whether any file of the folder holds the text.
bool folder_holds(const TempFolder& folder, const std::string& text) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (!entry.is_regular_file()) continue;
    const std::vector<uint8_t> bytes = read_file_bytes(entry.path().string());
    if (std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end()) return true;
  }
  return false;
}

// A journal of two contacts logged over a log of two, as a crash leaves it.
void crashed_with_a_journal(Session& t) {
  t.folder.write("fd20CW.log", log_bytes(2));
  ScriptedPlatform platform(t.folder.path());
  State s(platform, kQrpEdition);
  load_current_log(s);
  for (int n = 3; n <= 4; ++n) {
    log_contact(s, numbered_contact(n));
    ASSERT_TRUE(journal_logged(s, *s.list.newest));
  }
}

struct RefusalCase {
  const char* cause;
  std::function<void(Session&)> spoil;       // the folder (and platform) before the start
  std::string why;                           // row 25 after "Not logged: "
  std::string away = alt_key('b') + "15\r";  // the keys that lead to another log
  std::function<void(Session&)> after_start = [](Session&) {};
};

const RefusalCase kCases[] = {
    {"log that cannot be read",
     [](Session& t) {
       t.folder.write("fd20CW.log", log_bytes(3));
       t.platform.set_fault(fault_on("read", "fd20CW.log", EACCES));
     },
     "fd20CW.log: could not be read (Permission denied)"},
    {"log of more than 32767 records", [](Session& t) { t.folder.write("fd20CW.log", log_bytes(kMostRecords + 1)); },
     "fd20CW.log: over 32767 contacts, not loaded"},
    {"log loaded only in part",
     [](Session& t) {
       t.folder.write("fd20CW.log", log_bytes(3));
       t.platform.limit_blocks(2);
     },
     "fd20CW.log: loaded only in part (out of memory)", alt_key('b') + "15\r",
     [](Session& t) { t.platform.unlimit_blocks(); }},
    {"log full", [](Session& t) { t.folder.write("fd20CW.log", log_bytes(kMostRecords)); },
     "fd20CW.log holds 32767 contacts, the most a log can"},
    {"band unfit for a file name", [](Session& t) { t.folder.write("vorak.cfg", settings_on("1/", "SSB")); },
     "band 1/ or mode SSB is unfit for a file name"},
    {"band of no list", [](Session& t) { t.folder.write("vorak.cfg", settings_on("17", "SSB")); },
     "band 17 is none of 160 80 40 20 15 10 02 06 222 432 902 1G2 SAT"},
    {"mode of no list", [](Session& t) { t.folder.write("vorak.cfg", settings_on("40", "AM")); },
     "mode AM is none of CW SSB FM DIG", alt_key('m') + "\x19" + "CW\r"},
    {"journal that is a folder",
     [](Session& t) {
       t.folder.write("fd20CW.log", log_bytes(3));
       ASSERT_EQ(0, mkdir(t.folder.file("fd20CW.buf").c_str(), 0755));
     },
     "unable to read journal fd20CW.buf: Is a directory"},
    {"journal that cannot be read",
     [](Session& t) {
       t.folder.write("fd20CW.log", log_bytes(3));
       t.folder.write("fd20CW.buf", {1, 2, 3});
       t.platform.set_fault(fault_on("read", "fd20CW.buf", EIO));
     },
     "unable to read journal fd20CW.buf: Input/output error"},
    {"journal replayed only in part",
     [](Session& t) {
       crashed_with_a_journal(t);
       t.platform.limit_blocks(4);  // the log's two, their spare block, one more
     },
     "fd20CW.log: out of mem: journal not replayed whole", alt_key('b') + "15\r",
     [](Session& t) { t.platform.unlimit_blocks(); }},
    {"journal that cannot be written",
     [](Session& t) {
       t.folder.write("fd20CW.log", log_bytes(3));
       t.platform.set_fault(fault_on("append", "fd20CW.buf", ENOSPC));
     },
     "unable to write journal fd20CW.buf: No space left on device"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.cause; }

class RefusedLog : public ::testing::TestWithParam<RefusalCase> {};

// VE3QQ is typed in full; whether it is refused at once or once its journal
// fails, it is never counted, shown on the panel, nor written anywhere, and
// another log takes K4AA as usual.
TEST_P(RefusedLog, TakesNoContactAndAnotherLogDoes) {
  const RefusalCase& c = GetParam();
  Session t;
  c.spoil(t);
  std::string counter_before, counter_after, row24, row25, row25_looks, status, panel;
  t.platform.key(13).then([&] {
    c.after_start(t);
    counter_before = row_bytes(t.console(), 5, 71, 75);
  });
  t.platform.keys("ve3qq\r1e\rct\r").then([&] {
    counter_after = row_bytes(t.console(), 5, 71, 75);
    row24 = trimmed(row_bytes(t.console(), 24));
    row25 = trimmed(row_bytes(t.console(), 25));
    row25_looks = row_attributes(t.console(), 25);
    status = row_bytes(t.console(), 22, 3, 8);
    for (int row = 10; row <= 17; ++row) panel += row_bytes(t.console(), row, 23, 32);
  });
  std::string band_after, counter_away;
  // Ctrl-Y clears the call that the refusal left in its field.
  t.platform.keys(c.away + "\x19k4aa\r2a\rct\r").then([&] {
    band_after = row_bytes(t.console(), 5, 9, 22);
    counter_away = row_bytes(t.console(), 5, 71, 75);
  });
  EXPECT_EQ(Flow::kStop, run_program(t.state));

  EXPECT_EQ(counter_before, counter_after);
  EXPECT_EQ("Not logged: " + c.why, row25);
  EXPECT_EQ(std::string(80, 'R'), row25_looks);
  EXPECT_NE("", row24);
  EXPECT_EQ("Search", status);
  // After the refusal the next keys overwrite the call: 1E3QQ, then CT3QQ.
  for (const char* call : {"VE3QQ", "1E3QQ", "CT3QQ"}) EXPECT_EQ(std::string::npos, panel.find(call)) << call;
  // Nothing of what was typed reached a file; the other log holds its contact.
  t.platform.set_fault(nullptr);
  for (const char* call : {"VE3QQ", "1E3QQ", "CT3QQ"}) EXPECT_FALSE(folder_holds(t.folder, call)) << call;
  EXPECT_EQ("1    ", counter_away);
  EXPECT_EQ("K4AA", list_calls(t.state));
  EXPECT_TRUE(folder_holds(t.folder, "K4AA"));
}

std::string case_name(const ::testing::TestParamInfo<RefusalCase>& param) {
  std::string name;
  for (const char* p = param.param.cause; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Causes, RefusedLog, ::testing::ValuesIn(kCases), case_name);

}  // namespace

namespace {

// The log of three contacts (N1, N2, N3) and a fault that takes its journal away.
struct ThreeContacts {
  explicit ThreeContacts(const std::function<void(Session&)>& spoil) {
    session.folder.write("fd20CW.log", log_bytes(3));
    spoil(session);
    session.platform.key(13);
  }
  std::string row(int r) { return trimmed(row_bytes(session.console(), r)); }
  // The log as a restart finds it.
  std::string restarted_calls() {
    session.platform.set_fault(nullptr);
    ScriptedPlatform platform(session.folder.path());
    State s(platform, kQrpEdition);
    std::filesystem::remove_all(session.folder.file("fd20CW.buf"));  // a folder in the way is no journal
    load_current_log(s);
    return list_calls(s);
  }
  Session session;
};

void journal_folder(Session& t) { ASSERT_EQ(0, mkdir(t.folder.file("fd20CW.buf").c_str(), 0755)); }
void journal_full(Session& t) { t.platform.set_fault(fault_on("append", "fd20CW.buf", ENOSPC)); }

struct JournalFault {
  const char* note;
  void (*spoil)(Session&);
  const char* why;
};
const JournalFault kJournalFaults[] = {
    {"journal off", journal_folder, "unable to read journal fd20CW.buf: Is a directory"},
    {"journal write fails", journal_full, "unable to write journal fd20CW.buf: No space left on device"},
};

// A worked contact leaves the list only once its deletion is journaled.
TEST(RefusedChanges, DeletionThatItsJournalDoesNotTakeIsRefused) {
  for (const JournalFault& f : kJournalFaults) {
    ThreeContacts e(f.spoil);
    std::string row25, counter, panel;
    e.session.platform.keys("n1\rd").then([&] {
      row25 = e.row(25);
      counter = row_bytes(e.session.console(), 5, 71, 75);
      panel = row_bytes(e.session.console(), 15, 23, 32);
    });
    EXPECT_EQ(Flow::kStop, run_program(e.session.state));
    SCOPED_TRACE(f.note);
    EXPECT_EQ(std::string("Not deleted: ") + f.why, row25);
    EXPECT_EQ("3    ", counter);
    EXPECT_EQ("N1        ", panel);
    EXPECT_EQ("N1 N2 N3", list_calls(e.session.state));
    EXPECT_EQ("N1 N2 N3", e.restarted_calls());
  }
}

// E on a worked contact of a log without its journal: no edit begins.
TEST(RefusedChanges, EditOfALogWithoutItsJournalIsRefused) {
  ThreeContacts e(journal_folder);
  std::string row25, status;
  e.session.platform.keys("n2\re").then([&] {
    row25 = e.row(25);
    status = row_bytes(e.session.console(), 22, 3, 8);
  });
  EXPECT_EQ(Flow::kStop, run_program(e.session.state));
  EXPECT_EQ("Not changed: unable to read journal fd20CW.buf: Is a directory", row25);
  EXPECT_EQ("Search", status);
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
}

// An edit whose journal write fails: the contact keeps its old texts, on the
// panel, in memory and on disk.
TEST(RefusedChanges, EditThatItsJournalDoesNotTakeKeepsTheOldTexts) {
  ThreeContacts e([](Session&) {});
  e.session.platform.keys("n2\re").then([&] { journal_full(e.session); });
  std::string row25, panel;
  e.session.platform
      .keys(
          "\r\x19"
          "5F\r\x19"
          "GA\r")
      .then([&] {
        row25 = e.row(25);
        panel = row_bytes(e.session.console(), 14, 23, 46);
      });
  EXPECT_EQ(Flow::kStop, run_program(e.session.state));
  EXPECT_EQ("Not changed: unable to write journal fd20CW.buf: No space left on device", row25);
  const LoggedContact& c = *e.session.state.list.oldest->newer;
  EXPECT_STREQ("2A", c.CLASS);
  EXPECT_STREQ("NFL", c.SECTION);
  EXPECT_EQ(std::string::npos, panel.find("5F"));
  e.session.platform.set_fault(nullptr);
  ScriptedPlatform platform(e.session.folder.path());
  State s(platform, kQrpEdition);
  load_current_log(s);
  EXPECT_STREQ("2A", s.list.oldest->newer->CLASS);
}

// The 32768th contact of a log is refused: the counter stays 32767, never
// wraps, and the log saved by the quit loads again whole.
TEST(RefusedChanges, FullLogKeepsItsCountAndLoadsAgain) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(kMostRecords));
  std::string counter;
  t.platform.key(13).keys("ve3qq\r1e\rct\r").then([&] { counter = row_bytes(t.console(), 5, 71, 76); });
  t.platform.alt('q');
  EXPECT_EQ(Flow::kQuit, run_program(t.state));
  EXPECT_EQ("32767 ", counter);
  EXPECT_EQ(kMostRecords, t.state.list.counted());
  EXPECT_EQ(static_cast<size_t>(kMostRecords) * kRecordSize, t.folder.read("fd20CW.log").size());
  ScriptedPlatform platform(t.folder.path());
  State s(platform, kQrpEdition);
  load_current_log(s);
  EXPECT_FALSE(s.logs.save_refused);
  EXPECT_EQ(kMostRecords, s.list.counted());
}

}  // namespace

namespace {

// A full log whose journal holds one more contact (as an earlier version that
// let the counter wrap could leave it) is refused at load, as a log of more
// than 32767 contacts is: the counter never goes negative.
TEST(RefusedChanges, FullLogWithOneMoreInItsJournalIsRefusedNotWrapped) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(kMostRecords));
  {
    ScriptedPlatform platform(t.folder.path());
    State s(platform, kQrpEdition);
    load_current_log(s);
    log_contact(s, numbered_contact(kMostRecords + 1));
    ASSERT_TRUE(journal_logged(s, *s.list.newest));
  }
  const std::vector<uint8_t> journal = t.folder.read("fd20CW.buf");
  load_current_log(t.state);
  EXPECT_EQ(0, t.state.list.counted());
  EXPECT_EQ("fd20CW.log and its journal hold 32768 contacts, more than 32767: not loaded",
            trimmed(row_bytes(t.console(), 25)));
  EXPECT_FALSE(refusal_of_changes(t.state.log_in_use()).ok());
  EXPECT_EQ(journal, t.folder.read("fd20CW.buf"));
  EXPECT_EQ(static_cast<size_t>(kMostRecords) * kRecordSize, t.folder.read("fd20CW.log").size());
}

}  // namespace
