// Where --cabrillo and --adif write: a device, a FIFO or the standard output
// named by a path is written straight through and stays what it was; a link
// to a file stays a link; a write that fails is never reported as success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

// A folder with the submission fixture's settings and logs.
void copy_fixture_logs(const TempFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(FIXTURE_DIR) + "/submission/logs"))
    folder.write(entry.path().filename().string(), read_file_bytes(entry.path().string()));
}

mode_t kind_of(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

bool temporary_files_in(const TempFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.path().extension() == ".tmp") return true;
  return false;
}

// What the log is when it goes to the standard output.
std::string expected_text(const TempFolder& folder) {
  PlainRun run = run_without_terminal(QVORAK_BIN, {"--cabrillo"}, folder.path());
  EXPECT_EQ(0, run.exit_status) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("START-OF-LOG:"));
  return run.out;
}

// Device nodes of our own (the system's /dev/null and /dev/full are never
// put at risk): root only.
TEST(SubmissionOutput, DevicesAreWrittenThroughAndStayDevices) {
  if (geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
  TempFolder folder;
  copy_fixture_logs(folder);
  ASSERT_EQ(0, mknod(folder.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)));
  ASSERT_EQ(0, mknod(folder.file("full").c_str(), S_IFCHR | 0666, makedev(1, 7)));
  struct Case {
    const char* file;
    int status;
    const char* message;  // on the standard error
  } cases[] = {{"null", 0, ""}, {"full", 1, "full: No space left on device"}};
  for (const Case& c : cases) {
    for (const char* option : {"--cabrillo", "--adif"}) {
      PlainRun run = run_without_terminal(QVORAK_BIN, {option, folder.file(c.file)}, folder.path());
      EXPECT_EQ(c.status, run.exit_status) << option << " " << c.file << ": " << run.err;
      EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
      if (*c.message == '\0') {
        EXPECT_EQ("", run.err);
      }
      EXPECT_EQ(S_IFCHR, kind_of(folder.file(c.file))) << option << " " << c.file << " is still a device";
      EXPECT_FALSE(temporary_files_in(folder));
    }
  }
}

TEST(SubmissionOutput, AFifoIsWrittenThroughToItsReader) {
  TempFolder folder;
  copy_fixture_logs(folder);
  const std::string expected = expected_text(folder);
  ASSERT_EQ(0, mkfifo(folder.file("pipe").c_str(), 0644));
  // The reader is there before the writer, and never waits: the text fits the
  // FIFO's buffer, and a FIFO replaced meanwhile gives nothing.
  const int reader = open(folder.file("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_LE(0, reader);
  ASSERT_LT(expected.size(), 65536u);
  PlainRun run = run_without_terminal(QVORAK_BIN, {"--cabrillo", "pipe"}, folder.path());
  std::string received;
  char buffer[4096];
  for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<size_t>(count));
  close(reader);
  EXPECT_EQ(0, run.exit_status) << run.err;
  EXPECT_EQ(expected, received);
  EXPECT_EQ(S_IFIFO, kind_of(folder.file("pipe")));
  EXPECT_FALSE(temporary_files_in(folder));
}

// /dev/stdout is a link to the descriptor: the text goes down the pipe that
// is the standard output. Our own link of the same kind stands for it.
TEST(SubmissionOutput, TheStandardOutputByItsPath) {
  TempFolder folder;
  copy_fixture_logs(folder);
  const std::string expected = expected_text(folder);
  ASSERT_EQ(0, symlink("/proc/self/fd/1", folder.file("stdout").c_str()));
  PlainRun run = run_without_terminal(QVORAK_BIN, {"--cabrillo", folder.file("stdout")}, folder.path());
  EXPECT_EQ(0, run.exit_status) << run.err;
  EXPECT_EQ(expected, run.out);
  EXPECT_EQ(S_IFLNK, kind_of(folder.file("stdout")));
  EXPECT_FALSE(temporary_files_in(folder));
}

// A link to a file: the file is replaced whole beside itself, the link stays;
// a link that leads to one of the logger's own files is refused.
TEST(SubmissionOutput, ALinkToAFileStaysALink) {
  TempFolder folder;
  copy_fixture_logs(folder);
  const std::string expected = expected_text(folder);
  TempFolder elsewhere;
  elsewhere.write_text("club.cab", "an earlier log\n");
  ASSERT_EQ(0, symlink(elsewhere.file("club.cab").c_str(), folder.file("out.cab").c_str()));
  PlainRun run = run_without_terminal(QVORAK_BIN, {"--cabrillo", "out.cab"}, folder.path());
  EXPECT_EQ(0, run.exit_status) << run.err;
  EXPECT_EQ(S_IFLNK, kind_of(folder.file("out.cab")));
  EXPECT_EQ(expected, read_file_text(elsewhere.file("club.cab")));
  EXPECT_FALSE(temporary_files_in(folder));
  EXPECT_FALSE(temporary_files_in(elsewhere));

  const std::vector<uint8_t> log = folder.read("fd20CW.log");
  ASSERT_EQ(0, symlink("fd20CW.log", folder.file("sneaky.cab").c_str()));
  run = run_without_terminal(QVORAK_BIN, {"--adif", "sneaky.cab"}, folder.path());
  EXPECT_EQ(1, run.exit_status);
  EXPECT_NE(std::string::npos, run.err.find("sneaky.cab: is one of the logger's own files")) << run.err;
  EXPECT_EQ(log, folder.read("fd20CW.log"));
  EXPECT_EQ(S_IFLNK, kind_of(folder.file("sneaky.cab")));
}

}  // namespace
