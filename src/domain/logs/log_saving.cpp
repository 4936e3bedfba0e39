#include "domain/logs/log_saving.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "base/calendar.h"
#include "base/error_text.h"
#include "domain/clock/clock.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_file.h"
#include "domain/settings/settings_file.h"
#include "platform/platform.h"
#include "screen/command_line.h"
#include "screen/key_wait.h"
#include "screen/state.h"
#include "screen/status_line.h"

namespace {

constexpr const char* kLogWords = "unable to open out file";
constexpr const char* kSettingsWords = "File error";

SaveReport failed(std::string message) { return SaveReport{false, std::move(message)}; }

// Whether the log of the current band and mode may be written; FILENAME is
// then the file of extension FN.
bool may_write_log(State& s, int16_t FN) {
  GETFNAME(s, FN);
  return s.logs.FILENAME[0] != '\0' && !s.logs.save_refused;
}

// The row-25 text of a log write that failed or was refused.
SaveReport log_failure(State& s, int16_t FN, const FileStatus& status) {
  if (s.logs.FILENAME[0] == '\0')
    return failed(std::string(kLogWords) + " " + shown_file_name(s, FN) + ": band or mode unfit for a file name");
  if (s.logs.save_refused) return failed(std::string(kLogWords) + " " + s.logs.FILENAME + ": " + s.logs.refusal);
  return failed(file_error_text(kLogWords, s.logs.FILENAME, status.error));
}

SaveReport write_log_file(State& s, int16_t FN) {
  if (!may_write_log(s, FN)) return log_failure(s, FN, FileStatus::failure(0));
  if (FN == 1) journal_saving(s, encode_log(s));
  FileStatus status = SAVEDAT(s);
  if (!status.ok) return log_failure(s, FN, status);
  if (FN == 1) end_journal(s);  // the log on disk now holds every change
  return {};
}

// The settings file as it stands, so that it can be put back.
struct SettingsCopy {
  bool existed = false;
  bool known = true;  // false when it exists but could not be read
  std::vector<uint8_t> bytes;
};

SettingsCopy copy_settings_file(State& s) {
  SettingsCopy copy;
  copy.existed = s.platform.files().exists(kSettingsFileName);
  if (copy.existed) copy.known = s.platform.files().read(kSettingsFileName, copy.bytes).ok;
  return copy;
}

void put_back_settings_file(State& s, const SettingsCopy& copy) {
  if (!copy.known) return;
  if (copy.existed)
    s.platform.files().write(kSettingsFileName, copy.bytes);
  else
    s.platform.files().remove(kSettingsFileName);
}

// Shows the failure until the next key, then the command line again.
bool tell_failure(State& s, const SaveReport& report) {
  show_until_key(s, report.message);
  restore_command_line(s);
  return false;
}

}  // namespace

void load_current_log(State& s) {
  GETFNAME(s, 1);
  if (LOADDAT(s) == 0) {
    s.list.K = s.list.NUMREC;
  } else {
    release_list(s.list);
    s.list.K = 0;
  }
  // The changes made since this log was last saved, if a crash cut the run short.
  replay_journal(s);
  // More than K can count, as a journal of a run that let the counter wrap
  // can hold: refused as a log of more than 32767 contacts is.
  const int contacts = list_length(s.list);
  if (contacts > kMostRecords) {
    s.logs.save_refused = true;
    s.logs.refusal = "over 32767 contacts with its journal, not loaded";
    show_error_line(s, std::string(s.logs.FILENAME) + " and its journal hold " + std::to_string(contacts) +
                           " contacts, more than 32767: not loaded");
  }
  // A log refused at load is neither changed nor saved: none of it stays in
  // memory, so a band change or a quit has nothing of it to write and leads
  // away at once. Its files stay as they are.
  if (s.logs.save_refused && s.list.START != nullptr) {
    release_list(s.list);
    s.list.K = 0;
  }
}

SaveReport write_current_log(State& s) {
  if (s.list.K == 0) return {};
  return write_log_file(s, 1);
}

SaveReport write_settings(State& s) {
  FileStatus status = SAVEPFILE(s.platform.files(), s.settings, s.settings_sources());
  if (!status.ok) return failed(file_error_text(kSettingsWords, kSettingsFileName, status.error));
  return {};
}

SaveReport write_settings_and_log(State& s, bool backup) {
  const bool with_log = s.list.K != 0;
  // A log that may not be written stops the whole save before anything is written.
  if (with_log && !may_write_log(s, 1)) return log_failure(s, 1, FileStatus::failure(0));
  SettingsCopy before = copy_settings_file(s);
  SaveReport report = write_settings(s);
  if (!report.ok || !with_log) return report;
  report = write_log_file(s, 1);
  if (report.ok && backup) report = write_log_file(s, 3);
  if (!report.ok) put_back_settings_file(s, before);
  return report;
}

std::string rescue_path(State& s) {
  std::string folder = s.platform.rescue_folder();
  if (folder.empty()) return {};
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct tm t = {};
  utc_breakdown(s.platform.calendar_time(zone_rule(s.clock)), t);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  // The band and mode go into the name only when they are fit for one.
  std::string base = "fd";
  if (band_and_mode_fit_a_name(s)) base += std::string(s.form.FIELD[F_BAND].STRBUF) + s.form.FIELD[F_MODE].STRBUF;
  base += std::string("-") + stamp;
  // Never over an earlier rescue.
  std::string path = folder + "/" + base + ".log";
  for (int n = 2; s.platform.files().exists(path); ++n) path = folder + "/" + base + "-" + std::to_string(n) + ".log";
  return path;
}

SaveReport write_rescue_log(State& s, const std::string& path) {
  FileStatus status = s.platform.files().write(path, encode_log(s));
  // Row 25 has room for the file's own name and the reason; the folder is
  // named on row 24 by the quit that offers the rescue.
  if (!status.ok) return failed(file_error_text(kLogWords, path.substr(path.find_last_of('/') + 1), status.error));
  return {};
}

int show_until_key(State& s, const std::string& text) {
  show_error_line(s, text);
  return fetch_whole_key(s);
}

bool save_current_log(State& s) {
  SaveReport report = write_current_log(s);
  return report.ok || tell_failure(s, report);
}

bool save_settings(State& s) {
  SaveReport report = write_settings(s);
  return report.ok || tell_failure(s, report);
}

bool save_for_band_change(State& s) {
  SaveReport report = write_settings_and_log(s, false);
  return report.ok || tell_failure(s, report);
}

bool save_backup(State& s) {
  SaveReport report = write_settings_and_log(s, true);
  return report.ok || tell_failure(s, report);
}

SaveReport save_for_stop(State& s) {
  if (write_settings_and_log(s, false).ok) return {};
  if (s.list.K == 0) return {};  // no contact was waiting to be written
  SaveReport in_place = write_current_log(s);
  if (in_place.ok) return {};
  std::string path = rescue_path(s);
  if (path.empty()) return failed(in_place.message + "; no home folder for a rescue copy");
  SaveReport rescue = write_rescue_log(s, path);
  return rescue.ok ? SaveReport{} : failed(in_place.message + "; " + rescue.message);
}
