// The terminal program's printer: a named device or file, or the spooler.
#include "platform/terminal/terminal_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace {

// A printout follows the one before, as on paper.
TEST(PrinterFile, AppendsToWhatTheFileHolds) {
  TempFolder folder;
  folder.write_text("printer.txt", "an older and much longer printout\f");
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<PrinterStream> printer = open_printer_file(folder.file("printer.txt"));
    ASSERT_NE(nullptr, printer);
    EXPECT_TRUE(printer->write("page 1\r\n", 8));
    EXPECT_TRUE(printer->write("\f", 1));
    EXPECT_TRUE(printer->close());
  }
  EXPECT_EQ("an older and much longer printout\fpage 1\r\n\fpage 1\r\n\f", read_file_text(folder.file("printer.txt")));
}

// The program's own files are never the printer, whatever the path, link or
// name they are reached by; other files in its folder, and files of those
// names in other folders, are.
TEST(PrinterFile, ProgramsOwnFilesAreRefused) {
  TempFolder program, elsewhere;
  program.write_text("fd20CW.log", std::string(47, 'x'));
  program.write_text("vorak.cfg", std::string(119, 'y'));
  program.write_text("fd20CW.buf.bad2", "kept aside");
  ASSERT_EQ(0, symlink(program.file("fd20CW.log").c_str(), elsewhere.file("link").c_str()));
  ASSERT_EQ(0, link(program.file("fd20CW.log").c_str(), elsewhere.file("hard").c_str()));
  ASSERT_EQ(0, symlink(program.file("fd40CW.log").c_str(), elsewhere.file("dangling").c_str()));
  ASSERT_EQ(0, symlink(program.path().c_str(), elsewhere.file("folder").c_str()));
  ASSERT_EQ(0, mkdir(program.file("sub").c_str(), 0755));
  const FileNameRule own = [](const std::string& name) {
    return name == "fd20CW.log" || name == "fd40CW.log" || name == "vorak.cfg" || name == "fd20CW.buf.bad2";
  };
  struct Case {
    std::string path;
    bool refused;
  } cases[] = {
      {program.file("fd20CW.log"), true},
      {program.path() + "/./fd20CW.log", true},
      {program.path() + "/sub/../fd20CW.log", true},
      {elsewhere.file("folder/fd20CW.log"), true},
      {elsewhere.file("link"), true},
      {elsewhere.file("hard"), true},
      {elsewhere.file("dangling"), true},
      {program.file("fd40CW.log"), true},  // not made yet
      {program.file("vorak.cfg"), true},
      {program.file("fd20CW.buf.bad2"), true},
      {program.file("printout.txt"), false},
      {elsewhere.file("fd20CW.log"), false},
      {program.file("sub/fd20CW.log"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<PrinterStream> printer = open_printer_file(c.path, program.path(), own);
    EXPECT_EQ(c.refused, printer == nullptr);
    if (printer != nullptr) {
      EXPECT_TRUE(printer->close());
    }
  }
  EXPECT_EQ(std::string(47, 'x'), read_file_text(program.file("fd20CW.log")));
  EXPECT_EQ(std::string(119, 'y'), read_file_text(program.file("vorak.cfg")));
  EXPECT_FALSE(program.exists("fd40CW.log"));
}

TEST(PrinterFile, MissingFileIsMade) {
  TempFolder folder;
  std::unique_ptr<PrinterStream> printer = open_printer_file(folder.file("new.txt"));
  ASSERT_NE(nullptr, printer);
  EXPECT_TRUE(printer->write("x", 1));
  EXPECT_TRUE(printer->close());
  EXPECT_EQ("x", read_file_text(folder.file("new.txt")));
}

TEST(PrinterFile, DeviceThatRefusesTheText) {
  std::unique_ptr<PrinterStream> printer = open_printer_file("/dev/full");
  ASSERT_NE(nullptr, printer);
  EXPECT_FALSE(printer->write("page", 4));
  EXPECT_FALSE(printer->write("page", 4)) << "stays failed";
  EXPECT_FALSE(printer->close());
}

TEST(PrinterFile, CannotBeOpened) {
  TempFolder folder;
  EXPECT_EQ(nullptr, open_printer_file("/dev/no-such-printer"));
  struct stat info;
  EXPECT_NE(0, stat("/dev/no-such-printer", &info)) << "no file is made for an absent device";
  EXPECT_EQ(nullptr, open_printer_file(folder.path())) << "a folder";
  EXPECT_EQ(nullptr, open_printer_file(folder.file("no/such/folder/file")));
  EXPECT_EQ(nullptr, open_printer_file(""));
  ASSERT_EQ(0, mkfifo(folder.file("fifo").c_str(), 0600));
  EXPECT_EQ(nullptr, open_printer_file(folder.file("fifo"))) << "a FIFO nobody reads: no hang";
}

// A stand-in for lp on PATH: it checks its arguments, keeps what it was
// given, and ends with the status it is told.
class FakeSpooler : public testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    folder_.write_text("lp",
                       "#!/bin/sh\n"
                       "[ \"$#\" = 1 ] && [ \"$1\" = -s ] || exit 9\n"
                       "[ -n \"$LP_SKIP_READ\" ] && exit 0\n"
                       "cat > \"$LP_OUT\"\n"
                       "exit \"${LP_STATUS:-0}\"\n");
    chmod(folder_.file("lp").c_str(), 0755);
    setenv("PATH", (folder_.path() + ":" + old_path_).c_str(), 1);
    setenv("LP_OUT", folder_.file("spooled").c_str(), 1);
    old_pipe_ = signal(SIGPIPE, SIG_IGN);  // as the terminal platform has it
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("LP_OUT");
    unsetenv("LP_STATUS");
    unsetenv("LP_SKIP_READ");
    signal(SIGPIPE, old_pipe_);
  }
  TempFolder folder_;
  std::string old_path_;
  void (*old_pipe_)(int) = SIG_DFL;
};

TEST_F(FakeSpooler, TakesTheTextAndEndsWell) {
  std::unique_ptr<PrinterStream> printer = open_printer_spooler();
  ASSERT_NE(nullptr, printer);
  EXPECT_TRUE(printer->write("line 1\r\n", 8));
  EXPECT_TRUE(printer->write("line 2\r\n", 8));
  EXPECT_TRUE(printer->close());
  EXPECT_EQ("line 1\r\nline 2\r\n", read_file_text(folder_.file("spooled")));
}

TEST_F(FakeSpooler, FailingSpoolerMakesCloseFail) {
  setenv("LP_STATUS", "1", 1);
  std::unique_ptr<PrinterStream> printer = open_printer_spooler();
  ASSERT_NE(nullptr, printer);
  EXPECT_TRUE(printer->write("line\r\n", 6));
  EXPECT_FALSE(printer->close());
}

TEST_F(FakeSpooler, SpoolerThatStopsReadingMakesAWriteFail) {
  setenv("LP_SKIP_READ", "1", 1);
  std::unique_ptr<PrinterStream> printer = open_printer_spooler();
  ASSERT_NE(nullptr, printer);
  const std::string block(64 * 1024, 'x');
  bool all_taken = true;
  for (int i = 0; i < 64 && all_taken; ++i) all_taken = printer->write(block.data(), block.size());
  EXPECT_FALSE(all_taken) << "4 MB into a pipe nobody reads";
  EXPECT_FALSE(printer->close());
}

TEST_F(FakeSpooler, NoSpoolerOnThePath) {
  setenv("PATH", folder_.file("nothing-here").c_str(), 1);
  EXPECT_EQ(nullptr, open_printer_spooler());
}

}  // namespace
