// The program's folder against what an operator or an intruder can do to it:
// a second copy of the program started in it, special files in the places of
// the program's own files, a folder that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/main_screen_steps.h"
#include "e2e/pty_terminal.h"
#include "support/least_club_file.h"
#include "support/temp_folder.h"
#include "unit/file_fixtures.h"

namespace {

PtyTerminal::Options options_in(const TempFolder& folder, const char* binary = QVORAK_BIN) {
  PtyTerminal::Options options;
  options.binary = binary;
  options.folder = folder.path();
  return options;
}

// Every entry of a folder with its bytes and its modification time.
struct Entry {
  std::vector<uint8_t> bytes;
  long long modified_ns = 0;
  bool operator==(const Entry& o) const { return bytes == o.bytes && modified_ns == o.modified_ns; }
};
using FolderImage = std::map<std::string, Entry>;

FolderImage image_of(const TempFolder& folder) {
  FolderImage image;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    struct stat info;
    lstat(entry.path().c_str(), &info);
    image[name] = {folder.read(name), info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
  }
  return image;
}

// The sanitizers' options of this run with more of the address sanitizer's.
std::string asan_options(const std::string& more) {
  const char* ours = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + (ours != nullptr && *ours != '\0' ? std::string(ours) + ":" : std::string()) + more;
}

// A log that must never be read whole would grow memory without bound: a
// regression ends in a failed allocation instead.
const std::string kBoundedMemory = asan_options("max_allocation_size_mb=256");

bool is_fifo(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

std::string names_in(const FolderImage& image) {
  std::string names;
  for (const auto& [name, entry] : image) names += name + " ";
  return names;
}

// A second copy, of either edition, while the first is at its banner and
// then at work: it says so on standard error before any banner, exits 1 and
// writes nothing. The lock dies with the first copy, even by SIGKILL.
TEST(OneCopy, ASecondCopyInTheFolderIsRefusedUntilTheFirstIsGone) {
  TempFolder folder;
  write_least_club_file(folder);
  folder.write("vorak.cfg", hex_fixture("vorak.cfg.hex"));
  PtyTerminal first(options_in(folder));
  ASSERT_TRUE(first.wait_for_text("ENTER to continue...")) << first.screen_text();
  for (const char* second_binary : {VORAK_BIN, QVORAK_BIN}) {
    const FolderImage before = image_of(folder);
    PtyTerminal second(options_in(folder, second_binary));
    ASSERT_TRUE(second.wait_for_exit()) << second.screen_text();
    EXPECT_EQ(1, second.exit_status()) << second_binary;
    const std::string said = second.screen_words();
    EXPECT_NE(std::string::npos, said.find("another copy of the logger is using this folder")) << said;
    EXPECT_NE(std::string::npos, said.find("process " + std::to_string(first.pid()))) << said;
    EXPECT_EQ(std::string::npos, said.find("ENTER to continue")) << "no banner: " << said;
    EXPECT_TRUE(before == image_of(folder)) << "written by the second copy: " << names_in(image_of(folder));
  }
  first.send("\r");
  ASSERT_TRUE(first.wait_for_text("Last 8 Contacts")) << first.screen_text();
  type_contact(first, "K4AA", 1);
  {
    PtyTerminal second(options_in(folder, VORAK_BIN));
    ASSERT_TRUE(second.wait_for_exit()) << second.screen_text();
    EXPECT_EQ(1, second.exit_status()) << "refused while the first logs";
  }
  // The submission options read a folder in use.
  PlainRun cabrillo = run_without_terminal(QVORAK_BIN, {"--cabrillo"}, folder.path());
  EXPECT_EQ(0, cabrillo.exit_status) << cabrillo.err;
  EXPECT_NE(std::string::npos, cabrillo.out.find("K4AA")) << cabrillo.out;

  first.signal(SIGKILL);
  ASSERT_TRUE(first.wait_for_exit());
  PtyTerminal next(options_in(folder, VORAK_BIN));
  reach_main_screen(next);
  EXPECT_EQ("1", counter_of(next)) << "the journaled contact of the killed copy";
  next.send("\033q");
  ASSERT_TRUE(next.wait_for_exit()) << next.screen_text();
  EXPECT_EQ(0, next.exit_status());
}

// A FIFO, or a link to a device, in the place of one of the program's files:
// the program never waits on it nor reads it; it says so on row 25, goes on,
// and a SIGTERM ends it.
TEST(SpecialFiles, AFifoOrADeviceWhereAFileBelongsIsRefusedNeverRead) {
  struct Case {
    const char* name;
    bool fifo;  // else a link to /dev/zero
    const char* message;
  } cases[] = {
      {"fd20CW.log", true, "unable to read fd20CW.log: not a regular file; file kept as it is"},
      {"fd20CW.buf", true, "unable to read journal fd20CW.buf: not a regular file"},
      {"vorak.cfg", true, "unable to read vorak.cfg: not a regular file; built-in settings used"},
      {"fd20CW.log", false, "unable to read fd20CW.log: not a regular file; file kept as it is"},
      {"fd20CW.buf", false, "unable to read journal fd20CW.buf: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fifo ? " as a FIFO" : " as a link to /dev/zero"));
    TempFolder folder;
    const std::string path = folder.file(c.name);
    ASSERT_EQ(0, c.fifo ? mkfifo(path.c_str(), 0644) : symlink("/dev/zero", path.c_str()));
    PtyTerminal::Options options = options_in(folder);
    options.env.push_back(kBoundedMemory);
    PtyTerminal t(options);
    reach_main_screen(t);
    EXPECT_TRUE(t.wait_until([&] { return t.row_text(25).find(c.message) == 0; }, 5000)) << t.screen_text();
    EXPECT_TRUE(t.cell(1, 25).reverse);
    EXPECT_EQ("0", counter_of(t));
    t.signal(SIGTERM);
    ASSERT_TRUE(t.wait_for_exit(5000)) << "SIGTERM ends it\n" << t.screen_text();
    EXPECT_EQ(0, t.exit_status());
    if (c.fifo && std::string(c.name) != "vorak.cfg") {
      EXPECT_TRUE(is_fifo(path)) << "left as it was";
    }
  }
}

// The folder turns read-only and there is no home folder: a quit names the
// log that cannot be written and says that there is nowhere else for it; the
// program goes on, and a SIGTERM whose save failed exits non-zero.
TEST(NowhereToSave, AReadOnlyFolderWithoutAHome) {
  TempFolder folder;
  PtyTerminal::Options options = options_in(folder);
  options.env.push_back("HOME");
  if (geteuid() == 0) {
    // Root writes wherever it likes: run the program without that power.
    options.binary = "/usr/bin/setpriv";
    options.args = {"--bounding-set=-dac_override,-dac_read_search", "--", QVORAK_BIN};
  }
  PtyTerminal t(options);
  reach_main_screen(t);
  type_contact(t, "K4AA", 1);
  ASSERT_EQ(0, chmod(folder.path().c_str(), 0555));
  type_contact(t, "W1AW", 2);  // into the journal, which is there already
  for (int quit = 1; quit <= 2; ++quit) {
    t.send("\033q");
    EXPECT_TRUE(t.wait_until([&] {
      return t.row_text(25).find("unable to open out file fd20CW.log: Permission denied") == 0 &&
             t.row_text(24).find("no home folder") != std::string::npos;
    })) << "quit "
        << quit << "\n"
        << t.screen_text();
    t.pump(300);
    EXPECT_FALSE(t.exited()) << "quit " << quit;
  }
  t.signal(SIGTERM);
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_NE(0, t.exit_status());
  EXPECT_NE(std::string::npos, t.screen_words().find("fd20CW.log")) << t.screen_text();
  ASSERT_EQ(0, chmod(folder.path().c_str(), 0755));
  EXPECT_FALSE(folder.exists("fd20CW.log"));
  // Nothing is lost that the journal took.
  PtyTerminal again(options_in(folder));
  reach_main_screen(again);
  EXPECT_EQ("2", counter_of(again));
}

}  // namespace
