#include "domain/logs/program_files.h"

#include <cstring>

#include "base/text.h"
#include "domain/rules/club_file.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/settings_file.h"
#include "platform/files.h"
#include "platform/folder_lock.h"

const char* extension_of(LogFileKind kind) {
  switch (kind) {
    case LogFileKind::kJournal:
      return ".buf";
    case LogFileKind::kLog:
      return ".log";
    case LogFileKind::kExport:
      return ".asc";
    case LogFileKind::kBackup:
      return ".bak";
  }
  return "";
}

namespace {

constexpr size_t kMostBandOrModeLetters = 3;  // the Band and Mode fields hold up to 3 characters

// Whether text holds at most 3 characters, each of them accepted by `accepts`.
bool holds_only(const char* text, bool (*accepts)(int)) {
  size_t length = strnlen(text, kMostBandOrModeLetters + 1);
  if (length > kMostBandOrModeLetters) return false;
  for (size_t i = 0; i < length; ++i)
    if (!accepts(text[i])) return false;
  return true;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The name a file was made from: without the ".tmp" of a save's temporary
// file or the ".bad", ".bad2", ... of a journal kept aside.
std::string own_name_of(const std::string& name) {
  if (ends_with(name, ".tmp")) return name.substr(0, name.size() - 4);
  const size_t bad = name.rfind(".bad");
  if (bad == std::string::npos) return name;
  for (size_t i = bad + 4; i < name.size(); ++i)
    if (!is_digit(name[i])) return name;
  return name.substr(0, bad);
}

// Skips a run of 1 to 3 characters of a kind from `at`; false when there is none.
bool skip_run(const std::string& name, size_t& at, bool (*of_kind)(int)) {
  const size_t from = at;
  while (at < name.size() && at - from < kMostBandOrModeLetters && of_kind(name[at])) ++at;
  return at > from;
}

}  // namespace

bool band_and_mode_fit_a_name(const char* band, const char* mode) {
  return (holds_only(band, is_digit) || band_index(band) < kBandCount) && holds_only(mode, is_letter);
}

std::string log_stem(const std::string& band, const std::string& mode) { return "fd" + band + mode; }

std::string log_file_name(const std::string& band, const std::string& mode, LogFileKind kind) {
  return log_stem(band, mode) + extension_of(kind);
}

std::string journal_name_of(const std::string& log) {
  return log.substr(0, log.size() - 4) + extension_of(LogFileKind::kJournal);
}

std::string log_name_of(const std::string& journal) {
  return journal.substr(0, journal.size() - 4) + extension_of(LogFileKind::kLog);
}

bool is_program_file_name(const std::string& name) {
  const std::string own = own_name_of(name);
  if (own == kSettingsFileName || own == kClubFileName || name == kLockFileName) return true;
  if (own == kClubStateFileName || own == kClubJournalFileName) return true;
  // "fd" + band + mode + extension, as log_file_name builds them.
  if (own.compare(0, 2, "fd") != 0) return false;
  const auto mode_and_extension_from = [&own](size_t at) {
    if (!skip_run(own, at, is_letter)) return false;
    const std::string extension = own.substr(at);
    for (const LogFileKind kind : kLogFileKinds)
      if (extension == extension_of(kind)) return true;
    return false;
  };
  size_t at = 2;
  if (skip_run(own, at, is_digit) && mode_and_extension_from(at)) return true;
  // The bands whose names are not digits alone: "fdSATCW.log", "fd1G2FM.buf".
  for (const char* band : kBandNames)
    if (own.compare(2, std::strlen(band), band) == 0 && mode_and_extension_from(2 + std::strlen(band))) return true;
  return false;
}

std::string aside_name(Files& files, const std::string& name) {
  constexpr int kMostAsideNames = 1000;
  std::string candidate = name + ".bad";
  for (int n = 2; files.exists(candidate); ++n) {
    if (n > kMostAsideNames) return {};
    candidate = name + ".bad" + std::to_string(n);
  }
  return candidate;
}
