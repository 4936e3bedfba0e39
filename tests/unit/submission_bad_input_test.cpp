// Bad input stops a submission with a message that names the file, a
// non-zero status and no output; the output file, if any, is left as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "domain/reports/submission.h"
#include "submission_fixture.h"
#include "support/session.h"

namespace {

using namespace submission_test;

struct BadInputCase {
  const char* name;
  std::function<void(Session&)> setup;  // spoils the fixture folder
  const char* output;                   // the FILE argument; "" for the standard output
  const char* message;                  // a message holds this
};

std::function<void(Session&)> fault(const char* operation, const char* file, int error) {
  return [=](Session& t) {
    t.platform.set_fault(
        [=](const std::string& op, const std::string& name) { return op == operation && name == file ? error : 0; });
  };
}

// A fixture log with one text byte changed.
std::function<void(Session&)> spoil_byte(const char* log, size_t offset, uint8_t value) {
  return [=](Session& t) {
    std::vector<uint8_t> bytes = t.folder.read(log);
    bytes.at(offset) = value;
    t.folder.write(log, bytes);
  };
}

const BadInputCase kCases[] = {
    {"no settings file", [](Session& t) { std::filesystem::remove(t.folder.file("vorak.cfg")); }, "out.cab",
     "vorak.cfg: No such file or directory"},
    {"unreadable settings", fault("read", "vorak.cfg", EACCES), "out.cab", "vorak.cfg: Permission denied"},
    {"empty settings file: no station", [](Session& t) { t.folder.write("vorak.cfg", {}); }, "",
     "vorak.cfg: the station call \"\" is empty"},
    {"unreadable log", fault("read", "fd20SSB.log", EIO), "out.cab", "fd20SSB.log: Input/output error"},
    {"a log that is a folder",
     [](Session& t) {
       std::filesystem::remove(t.folder.file("fd40CW.log"));
       std::filesystem::create_directory(t.folder.file("fd40CW.log"));
     },
     "out.cab", "fd40CW.log: Is a directory"},
    {"band of no table", [](Session& t) { t.folder.write("vorak.cfg", settings_bytes("W9FD", "2A", "WI", "30")); },
     "out.cab", "vorak.cfg: the band \"30\" is no band of 160 80 40 20 15 10 02 06 222 432 902 1G2 SAT"},
    {"mode of no table",
     [](Session& t) { t.folder.write("vorak.cfg", settings_bytes("W9FD", "2A", "WI", "20", "AM")); }, "out.cab",
     "vorak.cfg: the mode \"AM\" is no mode of CW SSB FM DIG"},
    {"mode in lower case",
     [](Session& t) { t.folder.write("vorak.cfg", settings_bytes("W9FD", "2A", "WI", "20", "cw")); }, "",
     "vorak.cfg: the mode \"cw\" is no mode"},
    // Record 2 of fd20CW.log: CALL "W1AW/3" at 16..26; 47 + 16 + 4 is its '/'.
    {"code page 437 byte in a call", spoil_byte("fd20CW.log", 47 + 16 + 4, 0x9A), "out.cab",
     "fd20CW.log: contact 2 (W1AW\\x9A3): the call \"W1AW\\x9A3\" is not plain printable ASCII"},
    {"control byte in a section", spoil_byte("fd02SSB.log", 32 + 1, 0x07), "out.cab",
     "fd02SSB.log: contact 1 (W9YT): the section \"W\\x07\" is not plain printable ASCII"},
    {"blank in a class", spoil_byte("fd02SSB.log", 27, ' '), "out.cab",
     "fd02SSB.log: contact 1 (W9YT): the class \"\\x20A\" is a text with a blank in it"},
    {"byte above 127 in an operator", spoil_byte("fd40CW.log", 0, 0xC4), "out.cab",
     "fd40CW.log: contact 1 (KP4/W1ABCD): the operator \"\\xC49XX\" is not plain printable ASCII"},
    {"empty call", spoil_byte("fd40CW.log", 47 + 16, 0), "out.cab", "fd40CW.log: contact 2 (): the call \"\" is empty"},
    {"month 13", spoil_byte("fd20SSB.log", 40, 13), "out.cab",
     "fd20SSB.log: contact 1 (N5XX): the time 2026-13-27 18:05:12 is no UTC date and time"},
    {"31 June", spoil_byte("fd20SSB.log", 41, 31), "out.cab", "the time 2026-06-31 18:05:12 is no UTC date and time"},
    {"hour 24", spoil_byte("fd20SSB.log", 37, 24), "out.cab", "the time 2026-06-27 24:05:12 is no UTC date and time"},
    {"negative second", spoil_byte("fd20SSB.log", 39, 0xFF), "out.cab",
     "the time 2026-06-27 18:05:-1 is no UTC date and time"},
    {"unreadable journal",
     [](Session& t) {
       t.folder.write("fd20CW.buf", {1, 2, 3});
       fault("read", "fd20CW.buf", EIO)(t);
     },
     "out.cab", "fd20CW.buf: Input/output error"},
    {"output over a log", [](Session&) {}, "fd20CW.log", "fd20CW.log: is one of the logger's own files"},
    {"output over the settings in another folder", [](Session&) {}, "sub/vorak.cfg",
     "sub/vorak.cfg: is one of the logger's own files"},
    {"output write fails", fault("write", "out.cab", ENOSPC), "out.cab",
     "out.cab: No space left on device; nothing written"},
    {"output into a missing folder", [](Session&) {}, "nosuch/out.cab",
     "nosuch/out.cab: No such file or directory; nothing written"},
};

class SubmissionBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(SubmissionBadInput, MessageStatusAndNoOutput) {
  for (SubmissionFormat format : {SubmissionFormat::kCabrillo, SubmissionFormat::kAdif}) {
    Session t(kQrpEdition);
    copy_fixture_logs(t.folder);
    GetParam().setup(t);
    const std::vector<uint8_t> log_before = t.folder.read("fd20CW.log");
    const std::string output = GetParam().output;
    const bool had_output = output == "out.cab";
    if (had_output) t.folder.write_text(output, "the earlier export\n");

    SubmissionRun run = run_submission(t.platform, t.state.edition, format, output, "1.1");

    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.text);
    std::string all;
    for (const std::string& m : run.messages) all += m + "\n";
    EXPECT_NE(std::string::npos, all.find(GetParam().message)) << all;
    if (had_output) {
      EXPECT_EQ("the earlier export\n", read_file_text(t.folder.file(output)));
    }
    if (!output.empty()) {
      EXPECT_FALSE(t.folder.exists(output + ".tmp"));
    }
    // The logs are never touched.
    EXPECT_EQ(log_before, t.folder.read("fd20CW.log"));
  }
}

std::string case_name(const ::testing::TestParamInfo<BadInputCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmissionBadInput, ::testing::ValuesIn(kCases), case_name);

// Every bad contact is told, not only the first, so that one run shows them all.
TEST(SubmissionBadInput, EveryBadContactIsTold) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  spoil_byte("fd20CW.log", 16, 0x81)(t);
  spoil_byte("fd02SSB.log", 47 + 32, 0xE1)(t);
  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  EXPECT_EQ(1, run.status);
  ASSERT_EQ(3u, run.messages.size());
  EXPECT_EQ("fd20CW.log: contact 1 (\\x811AR): the call \"\\x811AR\" is not plain printable ASCII", run.messages[0]);
  EXPECT_EQ("fd02SSB.log: contact 2 (K9ZZ): the section \"\\xE1L\" is not plain printable ASCII", run.messages[1]);
  EXPECT_EQ("nothing written", run.messages[2]);
}

}  // namespace
