// Loading a settings file of arbitrary bytes: no text runs past its member,
// every field text ends within its 31 bytes and fits the member it came
// from, a log file name made of it is a plain name, and the record written
// back reads the same.
#include <cstring>

#include "base/edition.h"
#include "commands/log_changes.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_saving.h"
#include "domain/settings/settings_file.h"
#include "entry/startup.h"
#include "list_checks.h"
#include "platform/memory_files.h"
#include "platform/scripted_platform.h"
#include "screen/main_screen.h"
#include "screen/state.h"

namespace {

// A file name the program may open: "fd", digits, letters, one extension.
bool plain_log_name(const char* name) {
  if (std::strncmp(name, "fd", 2) != 0) return false;
  for (const char* p = name; *p != '\0'; ++p) {
    const char c = *p;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.')) return false;
  }
  return std::strchr(name, '.') == std::strrchr(name, '.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFiles folder;
  ScriptedPlatform platform(folder);
  folder.put("vorak.cfg", data, size);
  State s(platform, kQrpEdition);
  compose_main_screen(s);

  load_settings(s);
  const SettingsRecord& p = s.settings.record;
  check(ends_within(p.PCALL) && ends_within(p.PCLAS) && ends_within(p.PSECT) && ends_within(p.PBAND) &&
        ends_within(p.PMODE) && ends_within(p.PLOGR) && ends_within(p.POPER));
  const size_t widths[] = {sizeof p.PCALL, sizeof p.PCLAS, sizeof p.PSECT, sizeof p.PBAND,
                           sizeof p.PMODE, sizeof p.PLOGR, sizeof p.POPER};
  for (int i = 0; i < kFieldCount; ++i) check(ends_within(s.form.fields[i].text));
  for (int i = kStationField; i <= kOperatorField; ++i) check(std::strlen(s.form.fields[i].text) < widths[i]);

  // The band and mode as the file gave them name the log.
  for (const LogFileKind kind : kLogFileKinds) {
    const std::string name = log_file_of(s.log_in_use(), kind);
    check(name.empty() || (name.size() <= 12 && plain_log_name(name.c_str())));
  }
  load_current_log(s);
  check(s.list.counted() == 0 && s.list.oldest == nullptr);

  // Saved and read again: the same record.
  const SettingsRecord loaded = s.settings.record;
  check(write_settings_file(s.platform.files(), s.settings, s.settings_sources()).ok());
  uint8_t image[kSettingsRecordSize];
  encode_settings(s.settings.record, image);
  SettingsRecord again = {};
  decode_settings(image, sizeof image, again);
  check(std::strcmp(again.PCALL, loaded.PCALL) == 0 && std::strcmp(again.PBAND, loaded.PBAND) == 0 &&
        std::strcmp(again.PMODE, loaded.PMODE) == 0 && std::strcmp(again.POPER, loaded.POPER) == 0);
  check(again.PTIMEZONE == loaded.PTIMEZONE && again.PBTIME1 == loaded.PBTIME1 && again.POWER == loaded.POWER);
  return 0;
}
