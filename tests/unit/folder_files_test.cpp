// The program's files on disk: what reaches the disk before a call returns,
// a write that fails part way, and links planted in the folder.
#include "platform/folder_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>

#include "commands/log_changes.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_saving.h"
#include "domain/settings/settings_file.h"
#include "entry/startup.h"
#include "platform/folder_lock.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

// The system calls as they happen, each with the file it concerns.
class RecordedCalls : public FileCalls {
 public:
  struct Call {
    std::string what;  // "open", "write", "fsync", "fdatasync", "ftruncate", "close", "rename", "unlink"
    std::string file;  // the name of the file, for calls on a descriptor the one it was opened as
    int flags = 0;     // of an open
  };

  int open(const char* path, int flags, mode_t mode) override {
    int fd = FileCalls::open(path, flags, mode);
    if (fd >= 0) open_as_[fd] = name_of(path);
    calls_.push_back({"open", name_of(path), flags});
    return fd;
  }
  ssize_t read(int fd, void* bytes, size_t size) override {
    ssize_t count = FileCalls::read(fd, bytes, size);
    if (count > 0) bytes_read_[open_as_[fd]] += static_cast<size_t>(count);
    return count;
  }
  ssize_t write(int fd, const void* bytes, size_t size) override {
    calls_.push_back({"write", open_as_[fd]});
    return FileCalls::write(fd, bytes, size);
  }
  int fsync(int fd) override { return on(fd, "fsync", FileCalls::fsync(fd)); }
  int fdatasync(int fd) override { return on(fd, "fdatasync", FileCalls::fdatasync(fd)); }
  int ftruncate(int fd, off_t size) override { return on(fd, "ftruncate", FileCalls::ftruncate(fd, size)); }
  int close(int fd) override {
    calls_.push_back({"close", open_as_[fd]});
    open_as_.erase(fd);
    return FileCalls::close(fd);
  }
  int rename(const char* from, const char* to) override {
    calls_.push_back({"rename", name_of(from) + " > " + name_of(to)});
    return FileCalls::rename(from, to);
  }
  int unlink(const char* path) override {
    calls_.push_back({"unlink", name_of(path)});
    return FileCalls::unlink(path);
  }

  const std::vector<Call>& calls() const { return calls_; }
  size_t bytes_read(const std::string& file) const {
    auto found = bytes_read_.find(file);
    return found == bytes_read_.end() ? 0 : found->second;
  }
  void clear() { calls_.clear(); }
  // The index of the first call of `what` on `file` from `from` on; -1 when none.
  int find(const std::string& what, const std::string& file, int from = 0) const {
    for (size_t i = static_cast<size_t>(from); i < calls_.size(); ++i)
      if (calls_[i].what == what && calls_[i].file == file) return static_cast<int>(i);
    return -1;
  }
  int find_last(const std::string& what, const std::string& file) const {
    for (size_t i = calls_.size(); i-- > 0;)
      if (calls_[i].what == what && calls_[i].file == file) return static_cast<int>(i);
    return -1;
  }
  std::string listing() const {
    std::string text;
    for (const Call& c : calls_) text += c.what + "(" + c.file + ") ";
    return text;
  }

 private:
  // The last part of a path; "." for the folder itself.
  static std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  int on(int fd, const char* what, int result) {
    calls_.push_back({what, open_as_[fd]});
    return result;
  }
  std::vector<Call> calls_;
  std::map<int, std::string> open_as_;
  std::map<std::string, size_t> bytes_read_;
};

std::set<std::string> names_in(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.insert(entry.path().filename().string());
  return names;
}

std::string folder_name(const TempFolder& folder) { return folder.path().substr(folder.path().rfind('/') + 1); }

// Every append of the journal is on the disk before the call returns: the
// sync of its descriptor comes after its last write and before its close.
TEST(FileSyncs, EachJournalAppendIsSyncedBeforeItReturns) {
  Session t;
  RecordedCalls recorded;
  t.platform.folder_files().use_calls(&recorded);
  load_current_log(t.state);
  for (int n = 1; n <= 3; ++n) {
    recorded.clear();
    log_contact(t.state, numbered_contact(n));
    ASSERT_TRUE(journal_logged(t.state, *t.state.list.newest));
    const int opened = recorded.find("open", "fd20CW.buf");
    const int last_write = recorded.find_last("write", "fd20CW.buf");
    const int synced = recorded.find("fdatasync", "fd20CW.buf", last_write);
    const int closed = recorded.find("close", "fd20CW.buf", opened);
    ASSERT_LE(0, opened) << recorded.listing();
    EXPECT_LT(opened, last_write) << recorded.listing();
    EXPECT_LT(last_write, synced) << "the record is synced after it is written: " << recorded.listing();
    EXPECT_LT(synced, closed) << recorded.listing();
    EXPECT_NE(0, recorded.calls()[static_cast<size_t>(opened)].flags & O_APPEND);
    if (n == 1) {
      // The new journal's name is on the disk too: its folder is synced.
      EXPECT_LT(closed, recorded.find("fsync", folder_name(t.folder), closed)) << recorded.listing();
    }
  }
}

// A save's temporary file is created new, written, synced and closed before
// it is renamed over the log; then the folder is synced, so the rename lasts.
TEST(FileSyncs, ASaveSyncsItsTemporaryFileBeforeTheRename) {
  Session t;
  RecordedCalls recorded;
  t.platform.folder_files().use_calls(&recorded);
  t.folder.write("fd20CW.log", log_bytes(2));
  load_current_log(t.state);
  log_contact(t.state, numbered_contact(3));
  recorded.clear();
  ASSERT_TRUE(write_current_log(t.state.log_in_use()).ok());
  const int created = recorded.find("open", "fd20CW.log.tmp");
  const int last_write = recorded.find_last("write", "fd20CW.log.tmp");
  const int synced = recorded.find("fsync", "fd20CW.log.tmp");
  const int closed = recorded.find("close", "fd20CW.log.tmp");
  const int renamed = recorded.find("rename", "fd20CW.log.tmp > fd20CW.log");
  const int folder_synced = recorded.find("fsync", folder_name(t.folder), renamed);
  ASSERT_LE(0, created) << recorded.listing();
  const int flags = recorded.calls()[static_cast<size_t>(created)].flags;
  EXPECT_EQ(O_CREAT | O_EXCL, flags & (O_CREAT | O_EXCL)) << "created new, never through an existing name";
  EXPECT_NE(0, flags & O_NOFOLLOW);
  EXPECT_LT(created, last_write) << recorded.listing();
  EXPECT_LT(last_write, synced) << recorded.listing();
  EXPECT_LT(synced, closed) << recorded.listing();
  EXPECT_LT(closed, renamed) << "synced and closed before the rename: " << recorded.listing();
  EXPECT_LT(renamed, folder_synced) << recorded.listing();
  EXPECT_EQ(3u * kRecordSize, t.folder.read("fd20CW.log").size());
}

// The disk fills (a file-size limit) in the middle of a save: the old log
// stays byte for byte and no temporary file is left.
TEST(FileSyncs, ASaveThatFailsPartWayLeavesTheOldLogWhole) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(5));
  load_current_log(t.state);
  for (int n = 6; n <= 10; ++n) log_contact(t.state, numbered_contact(n));
  const std::set<std::string> names_before = names_in(t.folder);
  struct rlimit old_limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 7 * kRecordSize + 20;  // the new log stops in its eighth record
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
  const SaveReport report = write_current_log(t.state.log_in_use());
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(report.ok());
  EXPECT_EQ("unable to open out file fd20CW.log: File too large", report.why.reason);
  EXPECT_EQ(log_bytes(5), t.folder.read("fd20CW.log"));
  EXPECT_EQ(names_before, names_in(t.folder));
  EXPECT_EQ(10, t.state.list.counted());
}

// Links planted in the folder while the program runs: no file elsewhere is
// written, and the program's files stay files.
TEST(PlantedLinks, NeitherTheSavesNorTheJournalFollowThem) {
  struct Case {
    const char* planted;
    const char* note;
  } cases[] = {
      {"fd20CW.log.tmp", "the temporary file of the log's save"},
      {"vorak.cfg.tmp", "the temporary file of the settings' save"},
      {"fd20CW.buf", "the journal"},
      {"fd20CW.log", "the log itself"},
  };
  for (const Case& c : cases) {
    Session t;
    TempFolder elsewhere;
    const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p'};
    elsewhere.write("precious", precious);
    t.folder.write("fd20CW.log", log_bytes(2));
    std::string after_logging;
    t.platform.key(13)
        .then([&] {
          unlink(t.folder.file(c.planted).c_str());
          ASSERT_EQ(0, symlink(elsewhere.file("precious").c_str(), t.folder.file(c.planted).c_str())) << c.note;
        })
        .keys("w1aw\r2a\rct\r")
        .then([&] { after_logging = row_text(t.console(), 25); })
        .alt('q');
    EXPECT_EQ(Flow::kQuit, run_program(t.state)) << c.note;
    EXPECT_EQ(precious, elsewhere.read("precious")) << c.note;
    struct stat info;
    ASSERT_EQ(0, lstat(t.folder.file("fd20CW.log").c_str(), &info)) << c.note;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << c.note;
    // A journal that cannot be written takes no contact: the log keeps its two.
    const bool journal_planted = std::string(c.planted) == "fd20CW.buf";
    EXPECT_EQ((journal_planted ? 2u : 3u) * kRecordSize, t.folder.read("fd20CW.log").size()) << c.note;
    ASSERT_EQ(0, lstat(t.folder.file("vorak.cfg").c_str(), &info)) << c.note;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << c.note;
    EXPECT_FALSE(t.folder.exists("fd20CW.log.tmp")) << c.note;
    EXPECT_FALSE(t.folder.exists("vorak.cfg.tmp")) << c.note;
    if (journal_planted) {
      EXPECT_EQ("Not logged: unable to write journal fd20CW.buf: not a regular file",
                after_logging.substr(0, after_logging.find_last_not_of(' ') + 1));
    }
  }
}

// A log far longer than 32767 records can fill is refused after reading no
// more than that; no memory for a log's bytes is "MEM ERR 1", and the program
// goes on with the file kept.
TEST(LogLoad, NeverReadPastWhatTheCounterCanCount) {
  Session t;
  RecordedCalls recorded;
  t.platform.folder_files().use_calls(&recorded);
  t.folder.write("fd20CW.log", log_bytes(3));
  ASSERT_EQ(0, truncate(t.folder.file("fd20CW.log").c_str(), 1LL << 32));  // 4 GB, sparse
  load_current_log(t.state);
  EXPECT_EQ(0, t.state.list.counted());
  EXPECT_TRUE(t.state.logs.save_refused);
  EXPECT_EQ("fd20CW.log holds more than 32767 contacts: not loaded, file kept", row_text(t.console(), 25, 1, 64));
  EXPECT_GE((kMostRecords + 1) * size_t{kRecordSize}, recorded.bytes_read("fd20CW.log"));
}

TEST(LogLoad, NoMemoryForTheBytesOfTheLogIsMemErr1) {
  Session t;
  t.folder.write("fd20CW.log", log_bytes(3));
  t.platform.set_fault(
      [](const std::string& op, const std::string& name) { return op == "read" && name == "fd20CW.log" ? ENOMEM : 0; });
  std::string at_start;
  t.platform.key(13).then([&] { at_start = row_text(t.console(), 25, 70, 78); }).alt('q');
  EXPECT_EQ(Flow::kQuit, run_program(t.state));
  EXPECT_EQ("MEM ERR 1", at_start);
  EXPECT_EQ(0, t.state.list.counted());
  EXPECT_TRUE(t.state.logs.save_refused);
  EXPECT_EQ(log_bytes(3), t.folder.read("fd20CW.log"));
}

// The lock file: a link or a FIFO in its place keeps the program out and is
// never followed nor waited on; a lock held names its process.
TEST(FolderLockFile, TakenOnceAndNeverThroughAnythingButAFile) {
  TempFolder elsewhere;
  elsewhere.write("target", {'x'});
  for (const bool link : {true, false}) {
    Session t;
    const std::string place = t.folder.file(kLockFileName);
    ASSERT_EQ(0, link ? symlink(elsewhere.file("target").c_str(), place.c_str()) : mkfifo(place.c_str(), 0644));
    FolderLock lock;
    const Why refused = lock.take(t.folder.path());
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ("vorak.lck: not a regular file; remove it to start the logger here", refused.reason);
  }
  EXPECT_EQ(std::vector<uint8_t>{'x'}, elsewhere.read("target"));

  Session t;
  FolderLock first;
  ASSERT_TRUE(first.take(t.folder.path()).ok());
  EXPECT_EQ(std::to_string(getpid()) + "\n", read_file_text(t.folder.file(kLockFileName)));
  // The file read and closed again: the lock belongs to its own descriptor and stays.
  FolderLock second;
  const Why in_use = second.take(t.folder.path());
  EXPECT_FALSE(in_use.ok());
  EXPECT_EQ("another copy of the logger is using this folder (process " + std::to_string(getpid()) + ")",
            in_use.reason);
}

}  // namespace
