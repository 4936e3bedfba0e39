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
#include "domain/logs/log_in_use.h"
#include "domain/logs/program_files.h"
#include "domain/settings/settings_file.h"
#include "platform/platform.h"

namespace {

constexpr const char* kLogWords = "unable to open out file";
constexpr const char* kSettingsWords = "File error";

SaveReport failed(std::string reason) { return SaveReport{Why::because(std::move(reason)), {}}; }

// The report of a step that followed `before`: the trouble told on the way
// stays, in its order.
SaveReport after(const SaveReport& before, SaveReport next) {
  next.notices.insert(next.notices.begin(), before.notices.begin(), before.notices.end());
  return next;
}

// The file of that kind of the current band and mode, when the log may be
// written there; empty when it may not.
std::string writable_log_file(const LogInUse& log, LogFileKind kind) {
  return log.logs.save_refused ? std::string() : log_file_of(log, kind);
}

// The row-25 text of a log write that writable_log_file refused.
SaveReport log_refusal(const LogInUse& log, LogFileKind kind) {
  const std::string name = log_file_of(log, kind);
  if (name.empty())
    return failed(std::string(kLogWords) + " " + shown_file_name(log, kind) + ": band or mode unfit for a file name");
  return failed(std::string(kLogWords) + " " + name + ": " + log.logs.refusal);
}

SaveReport write_log_of_kind(const LogInUse& log, LogFileKind kind) {
  const std::string name = writable_log_file(log, kind);
  if (name.empty()) return log_refusal(log, kind);
  Files& files = log.platform.files();
  if (kind == LogFileKind::kLog) journal_saving(log.journal, files, encode_log(log.list));
  FileStatus status = write_log_file(log, name);
  if (!status.ok()) return {status.why(kLogWords, name), {}};
  SaveReport report;
  if (kind == LogFileKind::kLog) {
    // The log on disk now holds every change.
    const Why ended = end_journal(log.journal, files);
    if (!ended.ok()) report.notices.push_back(ended.reason);
  }
  return report;
}

// The settings file as it stands, so that it can be put back.
struct SettingsCopy {
  bool existed = false;
  bool known = true;  // false when it exists but could not be read
  std::vector<uint8_t> bytes;
};

SettingsCopy copy_settings_file(Files& files) {
  SettingsCopy copy;
  copy.existed = files.exists(kSettingsFileName);
  if (copy.existed) copy.known = files.read(kSettingsFileName, copy.bytes).ok();
  return copy;
}

void put_back_settings_file(Files& files, const SettingsCopy& copy) {
  if (!copy.known) return;
  if (copy.existed)
    files.write(kSettingsFileName, copy.bytes);
  else
    files.remove(kSettingsFileName);
}

}  // namespace

LoadReport load_log(const LogInUse& log) {
  ContactList& list = log.list;
  const std::string name = log_file_of(log, LogFileKind::kLog);
  LoadResult loaded = read_log_file(log, name);
  if (loaded.outcome != LogLoad::kLoaded) release_list(list);
  LoadReport report = std::move(loaded.report);
  // The changes made since this log was last saved, if a crash cut the run short.
  const ReplayResult replayed = replay_journal(log, name);
  if (!replayed.message.empty()) report.notices.push_back(replayed.message);
  // More than the counter can count, as a journal of a run that let it wrap
  // can hold: refused as a log of more than 32767 contacts is.
  const int contacts = list.counted();
  if (contacts > kMostRecords) {
    log.logs.save_refused = true;
    log.logs.refusal = "over 32767 contacts with its journal, not loaded";
    report.notices.push_back(name + " and its journal hold " + std::to_string(contacts) +
                             " contacts, more than 32767: not loaded");
  }
  // A log refused at load is neither changed nor saved: none of it stays in
  // memory, so a band change or a quit has nothing of it to write and leads
  // away at once. Its files stay as they are.
  if (log.logs.save_refused) release_list(list);
  return report;
}

SaveReport write_current_log(const LogInUse& log) {
  if (log.list.counted() == 0) return {};
  return write_log_of_kind(log, LogFileKind::kLog);
}

SaveReport write_settings(const LogInUse& log) {
  FileStatus status = write_settings_file(log.platform.files(), log.settings, log.settings_sources());
  return {status.why(kSettingsWords, kSettingsFileName), {}};
}

SaveReport write_settings_and_log(const LogInUse& log, bool backup) {
  const bool with_log = log.list.counted() != 0;
  // A log that may not be written stops the whole save before anything is written.
  if (with_log && writable_log_file(log, LogFileKind::kLog).empty()) return log_refusal(log, LogFileKind::kLog);
  SettingsCopy before = copy_settings_file(log.platform.files());
  SaveReport report = write_settings(log);
  if (!report.ok() || !with_log) return report;
  report = write_log_of_kind(log, LogFileKind::kLog);
  if (report.ok() && backup) report = after(report, write_log_of_kind(log, LogFileKind::kBackup));
  if (!report.ok()) put_back_settings_file(log.platform.files(), before);
  return report;
}

std::string rescue_path(const LogInUse& log) {
  Platform& platform = log.platform;
  std::string folder = platform.rescue_folder();
  if (folder.empty()) return {};
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct tm t = {};
  utc_breakdown(platform.calendar_time(zone_rule(log.clock)), t);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  // The band and mode go into the name only when they are fit for one.
  const bool fit = band_and_mode_fit_a_name(log.station.band, log.station.mode);
  const std::string base = (fit ? log_stem(log.station.band, log.station.mode) : log_stem("", "")) + "-" + stamp;
  // Never over an earlier rescue.
  const std::string extension = extension_of(LogFileKind::kLog);
  std::string path = folder + "/" + base + extension;
  for (int n = 2; platform.files().exists(path); ++n) path = folder + "/" + base + "-" + std::to_string(n) + extension;
  return path;
}

SaveReport write_rescue_log(const LogInUse& log, const std::string& path) {
  FileStatus status = log.platform.files().write(path, encode_log(log.list));
  // Row 25 has room for the file's own name and the reason; the folder is
  // named on row 24 by the quit that offers the rescue.
  return {status.why(kLogWords, path.substr(path.find_last_of('/') + 1)), {}};
}

SaveReport save_for_stop(const LogInUse& log) {
  const SaveReport whole = write_settings_and_log(log, false);
  if (whole.ok()) return whole;
  if (log.list.counted() == 0) return after(whole, {});  // no contact was waiting to be written
  const SaveReport in_place = after(whole, write_current_log(log));
  if (in_place.ok()) return in_place;
  std::string path = rescue_path(log);
  if (path.empty()) return after(in_place, failed(in_place.why.reason + "; no home folder for a rescue copy"));
  SaveReport rescue = write_rescue_log(log, path);
  return after(in_place, rescue.ok() ? SaveReport{} : failed(in_place.why.reason + "; " + rescue.why.reason));
}
