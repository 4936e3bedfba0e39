// A first start from the checkout: `make start`, the second half of
// `make run`, starts the program where its logs belong, and the program's
// files never show up as untracked files of the source tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

// What a shell command prints; empty when it cannot run.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool is_git_checkout() {
  return output_of("git -C '" SOURCE_DIR "' rev-parse --is-inside-work-tree 2>/dev/null") == "true\n";
}

// Files of the tree that git does not track, ignored ones by their pattern.
std::string untracked_files() {
  return output_of("git -C '" SOURCE_DIR "' status --porcelain --untracked-files=all --ignored=matching 2>&1");
}

// `make start` as an operator types it after `make run` has built the
// programs: the same recipe, with the home folder of the test.
TEST(MakeRun, StartsInTheLogsFolderAndLeavesTheCheckoutClean) {
  if (!is_git_checkout()) GTEST_SKIP() << SOURCE_DIR << " is no git checkout";
  TempFolder home;
  const std::string before = untracked_files();
  PtyTerminal::Options options;
  options.binary = "/usr/bin/make";
  options.args = {"-s", "-C", SOURCE_DIR, "start", std::string("QVORAK=") + QVORAK_BIN};
  options.folder = home.path();
  PtyTerminal t(options);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status()) << t.screen_text();
  EXPECT_TRUE(home.exists("vorak-logs/vorak.cfg")) << "the settings are not in ~/vorak-logs";
  EXPECT_EQ(before, untracked_files()) << "the run left files in " << SOURCE_DIR;
}

// An operator who starts build/qvorak in the checkout itself: every file the
// program writes there is ignored, while logs under tests/ (fixtures) are not.
TEST(MakeRun, ProgramFilesInTheCheckoutAreIgnored) {
  if (!is_git_checkout()) GTEST_SKIP() << SOURCE_DIR << " is no git checkout";
  const char* const kProgramFiles[] = {
      "vorak.cfg",  "vorak.cfg.tmp",  "fd20CW.log",     "fd160SSB.log",    "fd02DIG.buf",    "fd20CW.bak",
      "fd20CW.asc", "fd20CW.log.tmp", "fd20CW.buf.bad", "fd20CW.buf.bad2", "fd10FM.asc.tmp", "vorak.lck",
  };
  for (const char* name : kProgramFiles) {
    const std::string check = "git -C '" SOURCE_DIR "' check-ignore --no-index -q '" + std::string(name) + "'";
    EXPECT_EQ(0, std::system(check.c_str())) << name << " would show up as untracked";
  }
  const std::string fixture =
      "git -C '" SOURCE_DIR "' check-ignore --no-index -q tests/fixtures/submission/logs/fd20CW.log";
  EXPECT_NE(0, std::system(fixture.c_str())) << "the fixture logs must stay visible to git";
}

}  // namespace
