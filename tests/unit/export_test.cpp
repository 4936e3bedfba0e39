// The ASCII export: its exact bytes, an empty list, a second export, and
// that nothing but the export file changes.
#include "domain/reports/export.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "commands/log_export.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_file.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

struct Logged {
  const char *call, *cls, *sect, *logger, *oper;
  int mm, dd, hr, mn, se;
};

void add_contact(State& s, const Logged& l) {
  LoggedContact* c = obtain_contact(s.list);
  *c = LoggedContact{};
  copy_text(c->CALL, l.call);
  copy_text(c->CLASS, l.cls);
  copy_text(c->SECTION, l.sect);
  copy_text(c->LOGGER, l.logger);
  copy_text(c->OPERATOR, l.oper);
  c->OUTMM = static_cast<int8_t>(l.mm);
  c->OUTDD = static_cast<int8_t>(l.dd);
  c->OUTYY = 126;
  c->OUTHR = static_cast<int8_t>(l.hr);
  c->OUTMN = static_cast<int8_t>(l.mn);
  c->OUTSE = static_cast<int8_t>(l.se);
  s.list.oldest = store_contact(s.list, c, s.list.oldest);
}

// Logged out of alphabetical order: the export keeps the order of logging.
const Logged kFixture[] = {
    {"W1AW", "2A", "NFL", "N0CAL", "K4AA", 6, 5, 9, 3, 7},
    {"VE3ABC/QRP", "", "EMA", "WA1ZZZZ", "W9ABCDE", 6, 27, 18, 0, 0},  // no class
    {"K4AA", "1E", "", "N0CAL", "N0CAL", 12, 31, 23, 59, 59},          // no section
};

const char kFixtureBytes[] =
    "\"06/05\",\"N0CAL\",\"K4AA\",\"09:03:07\",\"W1AW\",\"2A\",\"NFL\"\r\n"
    "\"06/27\",\"WA1ZZZZ\",\"W9ABCDE\",\"18:00:00\",\"VE3ABC/QRP\",\"\",\"EMA\"\r\n"
    "\"12/31\",\"N0CAL\",\"N0CAL\",\"23:59:59\",\"K4AA\",\"1E\",\"\"\r\n";

void load_fixture(State& s) {
  for (const Logged& l : kFixture) add_contact(s, l);
}

// The export of the log in use to its own ".asc" file.
FileStatus write_export(State& s) { return write_export(s, log_file_of(s.log_in_use(), LogFileKind::kExport)); }

std::string file_text(const Session& t, const std::string& name) {
  std::vector<uint8_t> bytes = t.folder.read(name);
  return std::string(bytes.begin(), bytes.end());
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> folder_contents(const Session& t) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(t.folder.path()))
    files[entry.path().filename().string()] = file_text(t, entry.path().filename().string());
  return files;
}

// The list as bytes of its contacts, links included, in list order.
std::string list_image(const State& s) {
  std::string image;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer)
    image.append(reinterpret_cast<const char*>(c), sizeof *c);
  return image;
}

TEST(Export, FixtureLogToItsExactBytes) {
  Session t;
  load_fixture(t.state);
  ASSERT_TRUE(write_export(t.state).ok());
  EXPECT_EQ(kFixtureBytes, file_text(t, "fd20CW.asc"));
}

TEST(Export, EmptyListGivesAnEmptyFile) {
  Session t;
  copy_text(t.state.form.fields[kBandField].text, "40");
  copy_text(t.state.form.fields[kModeField].text, "SSB");
  ASSERT_TRUE(write_export(t.state).ok());
  ASSERT_TRUE(t.folder.exists("fd40SSB.asc"));
  EXPECT_EQ(0u, t.folder.read("fd40SSB.asc").size());
}

TEST(Export, SecondExportReplacesTheFirst) {
  Session t;
  t.folder.write_text("fd20CW.asc", std::string(500, 'x'));  // longer than the export
  load_fixture(t.state);
  ASSERT_TRUE(write_export(t.state).ok());
  EXPECT_EQ(kFixtureBytes, file_text(t, "fd20CW.asc"));
  ASSERT_TRUE(write_export(t.state).ok());
  EXPECT_EQ(kFixtureBytes, file_text(t, "fd20CW.asc"));
}

TEST(Export, ChangesNothingButTheExportFile) {
  Session t;
  State& s = t.state;
  t.folder.write_text("fd20CW.log", "an earlier log");
  t.folder.write_text("vorak.cfg", std::string(119, '\1'));
  load_fixture(s);
  s.settings.record.CTX[3][0] = 17;
  const std::string list_before = list_image(s);
  const SettingsRecord efile_before = s.settings.record;
  std::map<std::string, std::string> files = folder_contents(t);

  ASSERT_TRUE(write_export(s).ok());
  files["fd20CW.asc"] = kFixtureBytes;
  EXPECT_EQ(files, folder_contents(t));  // no temporary file is left behind either
  EXPECT_EQ(list_before, list_image(s));
  EXPECT_EQ(3, s.list.counted());
  EXPECT_EQ(0, std::memcmp(&efile_before, &s.settings.record, sizeof efile_before));
}

TEST(Export, ClearsTheCallFieldWindow) {
  Session t;
  const FormField& call = t.state.form.fields[kCallField];
  t.console().window(call.value_column, call.value_row, call.value_last_column, call.value_last_row);
  t.console().cputs("AB");
  load_fixture(t.state);
  ASSERT_TRUE(write_export(t.state).ok());
  EXPECT_EQ(std::string(call.value_last_column - call.value_column + 1, ' '),
            row_text(t.console(), call.value_row, call.value_column, call.value_last_column));
  EXPECT_EQ(1, t.console().wherex());
}

// The export that cannot be written reports why; the program, the log in
// memory, the old export and the screen stay as they were.
TEST(Export, FileThatCannotBeWrittenFailsWithItsReason) {
  Session t;
  t.folder.write_text("fd20CW.asc", "old export");
  t.platform.set_fault([](const std::string& op, const std::string& name) {
    return op == "write" && name == "fd20CW.asc" ? ENOSPC : 0;
  });
  const FormField& call = t.state.form.fields[kCallField];
  t.console().window(call.value_column, call.value_row, call.value_last_column, call.value_last_row);
  t.console().cputs("AB");
  load_fixture(t.state);
  const std::string list_before = list_image(t.state);
  const std::string screen_before = screen_dump(t.console());

  FileStatus status = write_export(t.state);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(ENOSPC, status.error);
  EXPECT_EQ("old export", file_text(t, "fd20CW.asc"));
  EXPECT_EQ(list_before, list_image(t.state));
  EXPECT_EQ(screen_before, screen_dump(t.console()));
}

}  // namespace
