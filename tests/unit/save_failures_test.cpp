// Saves that fail: nothing on disk and nothing in memory is lost, the program
// goes on, and the operator reads why on row 25.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "commands/log_changes.h"
#include "commands/log_saves.h"
#include "commands/quit_command.h"
#include "domain/logs/log_saving.h"
#include "domain/settings/settings_file.h"
#include "entry/startup.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

constexpr const char* kCommandLine = " ALT   (B)and (C)lass (L)ogr (M)ode (O)per (Q)uit (R)cl (S)ect (T)zone (U)til   ";

// A fault for every write of a name: errno `error` for names the test picks.
ScriptedPlatform::Fault failing_writes(int error, std::function<bool(const std::string&)> picks) {
  return [error, picks](const std::string& op, const std::string& name) {
    return op == "write" && picks(name) ? error : 0;
  };
}

bool in_program_folder(const std::string& name) { return name.empty() || name[0] != '/'; }

void make_folder(const TempFolder& folder, const std::string& name) {
  ASSERT_EQ(0, mkdir(folder.file(name).c_str(), 0755));
}

// A session whose log holds `old` records on disk and in memory, and one more
// contact logged since (counted = old + 1).
void start_with_log(Session& t, int old) {
  t.folder.write("fd20CW.log", log_bytes(old));
  load_current_log(t.state);
  ASSERT_EQ(old, t.state.list.counted());
  log_contact(t.state, numbered_contact(old + 1));
}

std::string row25(Session& t) { return row_text(t.console(), 25); }

// The row-25 message, cut of its trailing blanks.
std::string message_of(Session& t) {
  std::string text = row25(t);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(SaveFailures, LogWhereAFolderStands) {
  Session t;
  log_contact(t.state, numbered_contact(1));
  log_contact(t.state, numbered_contact(2));
  make_folder(t.folder, "fd20CW.log");
  std::string seen, attrs;
  t.platform
      .then([&] {
        seen = message_of(t);
        attrs = row_attributes(t.console(), 25);
      })
      .key('a');
  EXPECT_FALSE(save_current_log(t.state));
  EXPECT_EQ("unable to open out file fd20CW.log: Is a directory", seen);
  EXPECT_EQ(std::string(80, 'R'), attrs);
  EXPECT_EQ(kCommandLine, row25(t));  // after the key
  EXPECT_EQ(2, t.state.list.counted());
  struct stat info;
  ASSERT_EQ(0, stat(t.folder.file("fd20CW.log").c_str(), &info));
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(SaveFailures, FullFileSystemKeepsTheOldFileWhole) {
  Session t;
  start_with_log(t, 5);
  t.platform.set_fault(failing_writes(ENOSPC, in_program_folder));
  std::string seen;
  t.platform.then([&] { seen = message_of(t); }).key('a');
  EXPECT_FALSE(save_current_log(t.state));
  EXPECT_EQ("unable to open out file fd20CW.log: No space left on device", seen);
  EXPECT_EQ(log_bytes(5), t.folder.read("fd20CW.log"));
  EXPECT_EQ(6, t.state.list.counted());
  // Space again: the same save goes through.
  t.platform.set_fault(nullptr);
  EXPECT_TRUE(save_current_log(t.state));
  EXPECT_EQ(6u * kRecordSize, t.folder.read("fd20CW.log").size());
}

TEST(SaveFailures, SettingsFileThatCannotBeWritten) {
  Session t;
  make_folder(t.folder, "vorak.cfg");
  std::string seen;
  t.platform.then([&] { seen = message_of(t); }).key('a');
  EXPECT_FALSE(save_settings(t.state));
  EXPECT_EQ("File error vorak.cfg: Is a directory", seen);
  EXPECT_EQ(kCommandLine, row25(t));
}

TEST(SaveFailures, QuitThatCannotSaveGoesOn) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(2));
  t.platform.set_fault(failing_writes(ENOSPC, [](const std::string& name) { return name == "fd20CW.log"; }));
  std::string seen;
  bool freed = false;
  t.platform.key('x')
      .then([&] { log_contact(t.state, numbered_contact(3)); })
      .key(26)  // Ctrl-Z
      .then([&] { seen = message_of(t); })
      .key('a')  // not a quit key: the program goes on
      .then([&] {
        EXPECT_EQ(kCommandLine, row25(t));
        EXPECT_EQ(log_bytes(2), t.folder.read("fd20CW.log"));
        EXPECT_FALSE(t.folder.exists("vorak.cfg"));  // written first, then put back as it was
        t.platform.set_fault(nullptr);               // the operator frees space
        freed = true;
      })
      .extended(16);  // Alt-Q
  EXPECT_EQ(Flow::kQuit, run_program(t.state));
  EXPECT_TRUE(freed);
  EXPECT_EQ("unable to open out file fd20CW.log: No space left on device", seen);
  EXPECT_EQ(3u * kRecordSize, t.folder.read("fd20CW.log").size());
  EXPECT_EQ(119u, t.folder.read("vorak.cfg").size());
}

TEST(SaveFailures, QuitRepeatedRightAfterTheMessageRescuesTheLog) {
  Session t;
  TempFolder home;
  t.platform.set_rescue_folder(home.path());
  t.folder.write("fd20CW.log", log_bytes(2));
  t.platform.set_fault(failing_writes(EROFS, in_program_folder));
  std::string seen, note;
  t.platform.key('x')
      .then([&] { log_contact(t.state, numbered_contact(3)); })
      .key(24)  // Ctrl-X
      .then([&] {
        seen = message_of(t);
        note = row_text(t.console(), 24);
        EXPECT_EQ(std::string(80, 'R'), row_attributes(t.console(), 24));
      })
      .key(3);  // Ctrl-C, right after the message
  EXPECT_EQ(Flow::kQuit, run_program(t.state));
  // The settings fail first, then the log alone: the message names the log.
  EXPECT_EQ("unable to open out file fd20CW.log: Read-only file system", seen);
  const std::string prefix = "Quit again: the log goes to ";
  ASSERT_EQ(prefix, note.substr(0, prefix.size()));
  std::string path = note.substr(prefix.size());
  path = path.substr(0, path.find(' '));
  EXPECT_EQ(home.path() + "/fd20CW-20260627-180000.log", path);  // 14:00 Eastern daylight time is 18:00 UTC
  std::vector<uint8_t> expected = log_bytes(3);
  std::vector<uint8_t> rescued = read_file_bytes(path);
  ASSERT_EQ(expected.size(), rescued.size());
  EXPECT_EQ(encode_log(t.state.list), rescued);
  EXPECT_EQ(log_bytes(2), t.folder.read("fd20CW.log"));  // the log in its place is whole
}

// Nowhere to save: the screen names the log that could not be written, and
// without a rescue folder says there is nowhere else for it.
TEST(SaveFailures, NoRescueNoEnd) {
  struct Case {
    bool rescue_folder;
    const char* note;
  } cases[] = {{false, "no rescue folder"}, {true, "the rescue folder cannot be written either"}};
  for (const Case& c : cases) {
    Session t;
    TempFolder home;
    if (c.rescue_folder) t.platform.set_rescue_folder(home.path());
    t.platform.set_fault(failing_writes(EROFS, [](const std::string&) { return true; }));
    std::string first, first_note, second, second_note;
    t.platform.key('x')
        .then([&] { log_contact(t.state, numbered_contact(1)); })
        .key(26)
        .then([&] {
          first = message_of(t);
          first_note = row_text(t.console(), 24);
        })
        .key(26)
        .then([&] {
          second = message_of(t);
          second_note = row_text(t.console(), 24);
        })
        .key('a');
    EXPECT_EQ(Flow::kStop, run_program(t.state)) << c.note;  // the script ran out; the program never quit
    EXPECT_EQ(1, t.state.list.counted()) << c.note;
    EXPECT_EQ("unable to open out file fd20CW.log: Read-only file system", first) << c.note;
    const std::string expected = c.rescue_folder
                                     ? "unable to open out file fd20CW-20260627-180000.log: Read-only file system"
                                     : "unable to open out file fd20CW.log: Read-only file system";
    EXPECT_EQ(expected, second) << c.note;
    if (!c.rescue_folder) {
      const std::string nowhere = "The log cannot be saved: not in this folder, and there is no home folder";
      EXPECT_EQ(nowhere, first_note.substr(0, nowhere.size())) << c.note;
      EXPECT_EQ(nowhere, second_note.substr(0, nowhere.size())) << c.note;
    }
    EXPECT_FALSE(t.folder.exists("fd20CW.log")) << c.note;
  }
}

// Only the settings cannot be written: the quit writes the log alone, and a
// second quit leaves without the settings.
TEST(SaveFailures, QuitWhoseSettingsFailWritesTheLogAlone) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(2));
  make_folder(t.folder, "vorak.cfg.tmp");  // in the way of the settings' save
  std::string seen, note;
  t.platform.key('x')
      .then([&] { log_contact(t.state, numbered_contact(3)); })
      .key(26)
      .then([&] {
        seen = message_of(t);
        note = row_text(t.console(), 24);
        EXPECT_EQ(3u * kRecordSize, t.folder.read("fd20CW.log").size()) << "the log is saved at the first quit";
      })
      .key(26);
  EXPECT_EQ(Flow::kQuit, run_program(t.state));
  EXPECT_EQ("File error vorak.cfg: Is a directory", seen);
  EXPECT_EQ("Quit again to leave without saving the settings", note.substr(0, 47));
  EXPECT_FALSE(t.folder.exists("fd20CW.buf"));
}

TEST(SaveFailures, RescueNeverReplacesAnEarlierOne) {
  Session t;
  TempFolder home;
  t.platform.set_rescue_folder(home.path());
  home.write("fd20CW-20260627-180000.log", {1, 2, 3});
  EXPECT_EQ(home.path() + "/fd20CW-20260627-180000-2.log", rescue_path(t.state.log_in_use()));
}

TEST(SaveFailures, QuitRepeatedWithNoContactsEndsWithoutTheSettings) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(4));
  make_folder(t.folder, "vorak.cfg");
  std::string note;
  t.platform.key('x')
      .then([&] {
        release_list(t.state.list);  // every contact deleted
      })
      .key(26)
      .then([&] { note = row_text(t.console(), 24); })
      .key(26);
  EXPECT_EQ(Flow::kQuit, run_program(t.state));
  EXPECT_EQ("Quit again to leave without saving the settings", note.substr(0, 47));
  EXPECT_EQ(log_bytes(4), t.folder.read("fd20CW.log"));
}

// A band or mode change saves both files or neither.
TEST(SaveFailures, BandChangeSavesBothOrNeither) {
  struct Case {
    const char* failing;
    bool settings_before;
  } cases[] = {{"vorak.cfg", true}, {"fd20CW.log", true}, {"fd20CW.log", false}};
  for (const Case& c : cases) {
    Session t;
    const std::vector<uint8_t> old_settings = hex_fixture("vorak.cfg.hex");
    if (c.settings_before) t.folder.write("vorak.cfg", old_settings);
    start_with_log(t, 3);
    const std::string failing = c.failing;
    t.platform.set_fault(failing_writes(ENOSPC, [failing](const std::string& name) { return name == failing; }));
    t.platform.key('a');
    EXPECT_FALSE(save_for_band_change(t.state)) << c.failing;
    EXPECT_EQ(log_bytes(3), t.folder.read("fd20CW.log")) << c.failing;
    EXPECT_EQ(c.settings_before, t.folder.exists("vorak.cfg")) << c.failing;
    if (c.settings_before) {
      EXPECT_EQ(old_settings, t.folder.read("vorak.cfg")) << c.failing;
    }
    EXPECT_EQ(4, t.state.list.counted());
  }
}

TEST(SaveFailures, BackupThatCannotWriteItsCopy) {
  Session t;
  start_with_log(t, 3);
  t.platform.set_fault(failing_writes(ENOSPC, [](const std::string& name) { return name == "fd20CW.bak"; }));
  std::string seen;
  t.platform.then([&] { seen = message_of(t); }).key('a');
  EXPECT_FALSE(save_backup(t.state));
  EXPECT_EQ("unable to open out file fd20CW.bak: No space left on device", seen);
  EXPECT_FALSE(t.folder.exists("fd20CW.bak"));
  EXPECT_FALSE(t.folder.exists("vorak.cfg"));  // put back as it was: absent
  EXPECT_EQ(4, t.state.list.counted());
  t.platform.set_fault(nullptr);
  EXPECT_TRUE(save_backup(t.state));
  EXPECT_EQ(t.folder.read("fd20CW.log"), t.folder.read("fd20CW.bak"));
  EXPECT_EQ(4u * kRecordSize, t.folder.read("fd20CW.bak").size());
  EXPECT_TRUE(t.folder.exists("vorak.cfg"));
}

TEST(SaveFailures, LogTooLongToCountIsNeverSavedOver) {
  Session t;
  const std::vector<uint8_t> big = log_bytes(kMostRecords + 1);
  t.folder.write("fd20CW.log", big);
  std::string seen;
  t.platform.key('x')
      .then([&] { log_contact(t.state, numbered_contact(1)); })
      .key(26)
      .then([&] { seen = message_of(t); })
      .key('a');
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_EQ("unable to open out file fd20CW.log: over 32767 contacts, not loaded", seen);
  EXPECT_TRUE(t.folder.read("fd20CW.log") == big);
  EXPECT_FALSE(t.folder.exists("vorak.cfg"));  // nothing half-done
  EXPECT_FALSE(save_for_band_change(t.state));
  EXPECT_TRUE(t.folder.read("fd20CW.log") == big);
}

TEST(SaveFailures, LogLoadedOnlyInPartIsNeverSavedOver) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  t.platform.limit_blocks(2);
  std::string at_start, on_quit;
  t.platform.key('x')
      .then([&] {
        at_start = row_text(t.console(), 25, 70, 78);
        t.platform.unlimit_blocks();
        log_contact(t.state, numbered_contact(9));
      })
      .key(26)
      .then([&] { on_quit = message_of(t); })
      .key('a');
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_EQ("MEM ERR 2", at_start);
  EXPECT_EQ("unable to open out file fd20CW.log: loaded only in part (out of memory)", on_quit);
  EXPECT_EQ(log_bytes(3), t.folder.read("fd20CW.log"));
  EXPECT_EQ(1, t.state.list.counted());
}

TEST(SaveFailures, BandFromTheSettingsFileThatIsNoName) {
  for (const char* band : {"1/", ".."}) {
    Session t;
    std::vector<uint8_t> settings = hex_fixture("vorak.cfg.hex");
    settings[21] = static_cast<uint8_t>(band[0]);
    settings[22] = static_cast<uint8_t>(band[1]);
    t.folder.write("vorak.cfg", settings);
    std::set<std::string> touched;
    t.platform.set_fault([&](const std::string&, const std::string& name) {
      touched.insert(name);
      return 0;
    });
    std::string at_start, on_quit;
    t.platform.key('x')
        .then([&] {
          at_start = message_of(t);
          log_contact(t.state, numbered_contact(1));
        })
        .key(26)
        .then([&] { on_quit = message_of(t); })
        .key('a');
    EXPECT_EQ(Flow::kStop, run_program(t.state)) << band;
    EXPECT_STREQ(band, t.state.form.fields[kBandField].text);
    EXPECT_EQ(std::string("no log file: band ") + band + " or mode SSB is unfit for a file name", at_start);
    EXPECT_EQ(std::string("unable to open out file fd") + band + "SSB.log: band or mode unfit for a file name",
              on_quit);
    EXPECT_EQ(std::set<std::string>{"vorak.cfg"}, touched) << band;  // the log's name was never opened
    EXPECT_EQ(settings, t.folder.read("vorak.cfg"));
    EXPECT_EQ(1, t.state.list.counted());
  }
}

// The terminal going away or the system stopping the program.
class StoppedPlatform : public ScriptedPlatform {
 public:
  StoppedPlatform(std::string folder, StopReason reason) : ScriptedPlatform(std::move(folder)), reason_(reason) {}
  StopReason stop_reason() const override {
    StopReason r = ScriptedPlatform::stop_reason();
    return r == StopReason::kScriptEnded ? reason_ : r;
  }

 private:
  StopReason reason_;
};

struct StoppedSession {
  explicit StoppedSession(StopReason reason) : platform(folder.path(), reason), state(platform, kQrpEdition) {}
  TempFolder folder;
  StoppedPlatform platform;
  State state;
};

TEST(SaveFailures, HangupAndTerminateSaveTheLog) {
  for (StopReason reason : {StopReason::kHangup, StopReason::kTerminate}) {
    StoppedSession t(reason);
    t.folder.write("fd20CW.log", log_bytes(2));
    t.platform.key('x').then([&] { log_contact(t.state, numbered_contact(3)); });
    EXPECT_EQ(Flow::kStop, run_program(t.state));
    EXPECT_EQ(3u * kRecordSize, t.folder.read("fd20CW.log").size());
    EXPECT_EQ(119u, t.folder.read("vorak.cfg").size());
  }
}

TEST(SaveFailures, EndOfScriptSavesNothing) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(2));
  t.platform.key('x').then([&] { log_contact(t.state, numbered_contact(3)); });
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_EQ(log_bytes(2), t.folder.read("fd20CW.log"));
  EXPECT_FALSE(t.folder.exists("vorak.cfg"));
}

TEST(SaveFailures, HangupDuringTheBannerWritesNothing) {
  StoppedSession t(StopReason::kHangup);
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_FALSE(t.folder.exists("vorak.cfg"));
}

TEST(SaveFailures, HangupWithAFolderThatCannotBeWrittenRescuesTheLog) {
  StoppedSession t(StopReason::kHangup);
  TempFolder home;
  t.platform.set_rescue_folder(home.path());
  t.platform.set_fault(failing_writes(EROFS, in_program_folder));
  t.platform.key('x').then([&] { log_contact(t.state, numbered_contact(1)); });
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_EQ(log_bytes(1), read_file_bytes(home.file("fd20CW-20260627-180000.log")));
}

// A stop whose saves all fail keeps why, for the exit status and the last word.
TEST(SaveFailures, StopThatCannotSaveAnywhereKeepsWhy) {
  StoppedSession t(StopReason::kTerminate);
  t.platform.set_fault(failing_writes(EROFS, [](const std::string&) { return true; }));
  t.platform.key('x').then([&] { log_contact(t.state, numbered_contact(1)); });
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_EQ("unable to open out file fd20CW.log: Read-only file system; no home folder for a rescue copy",
            t.state.logs.unsaved_at_stop);

  StoppedSession saved(StopReason::kTerminate);
  saved.platform.key('x').then([&] { log_contact(saved.state, numbered_contact(1)); });
  EXPECT_EQ(Flow::kStop, run_program(saved.state));
  EXPECT_EQ("", saved.state.logs.unsaved_at_stop);
}

TEST(SaveFailures, StopWritesTheLogInPlaceWhenOnlyTheSettingsFail) {
  Session t;
  start_with_log(t, 2);
  make_folder(t.folder, "vorak.cfg");
  EXPECT_TRUE(save_for_stop(t.state.log_in_use()).ok());
  EXPECT_EQ(3u * kRecordSize, t.folder.read("fd20CW.log").size());
}

}  // namespace
