#include "domain/logs/program_files.h"

#include "domain/logs/log_file.h"
#include "domain/settings/settings_file.h"
#include "platform/folder_lock.h"

namespace {

constexpr size_t kMostBandOrModeLetters = 3;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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
bool skip_run(const std::string& name, size_t& at, bool (*of_kind)(char)) {
  const size_t from = at;
  while (at < name.size() && at - from < kMostBandOrModeLetters && of_kind(name[at])) ++at;
  return at > from;
}

}  // namespace

bool is_program_file_name(const std::string& name) {
  const std::string own = own_name_of(name);
  if (own == kSettingsFileName || name == kLockFileName) return true;
  // "fd" + band + mode + extension, as GETFNAME builds them.
  if (own.compare(0, 2, "fd") != 0) return false;
  size_t at = 2;
  if (!skip_run(own, at, is_digit) || !skip_run(own, at, is_letter)) return false;
  const std::string extension = own.substr(at);
  for (const char* known : FEXTEN)
    if (extension == known) return true;
  return false;
}
