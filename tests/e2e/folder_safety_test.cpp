// The program's folder against what an operator or an intruder can do to it:
// a second copy of the program started in it, special files in the places of
// the program's own files, a folder that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/main_screen_steps.h"
#include "e2e/pty_terminal.h"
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

}  // namespace
