#include "domain/logs/change_refusal.h"

#include "domain/logs/log_file.h"
#include "domain/logs/log_in_use.h"
#include "domain/logs/program_files.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/settings_file.h"

namespace {

constexpr const char* kChooseHint = "Alt-B, Alt-M: choose a band and a mode of the lists to log";
constexpr const char* kMendHint = "Alt-B, Alt-M: log under another band or mode; mend the file and start again";
constexpr const char* kElsewhereHint = "Alt-B, Alt-M: log under another band or mode";

}  // namespace

Why refusal_of_log(const LogInUse& log) {
  const std::string band = log.station.band;
  const std::string mode = log.station.mode;
  if (!band_and_mode_fit_a_name(log.station.band, log.station.mode))
    return {"band " + band + " or mode " + mode + " is unfit for a file name", kChooseHint};
  if (!valid_band(log.settings, log.station.band)) return {"band " + band + " is none of " + band_names(), kChooseHint};
  if (!valid_mode(log.settings, log.station.mode)) return {"mode " + mode + " is none of " + mode_names(), kChooseHint};
  if (log.logs.save_refused) return {shown_file_name(log, LogFileKind::kLog) + ": " + log.logs.refusal, kMendHint};
  return {};
}

Why refusal_of_journal(const LogInUse& log) {
  if (!log.journal.refusal.empty()) return {log.journal.refusal, kMendHint};
  if (log.journal.file.empty()) return {shown_file_name(log, LogFileKind::kLog) + ": keeps no journal", kMendHint};
  return {};
}

Why refusal_of_full_log(const LogInUse& log) {
  if (log.list.counted() < kMostRecords) return {};
  return {shown_file_name(log, LogFileKind::kLog) + " holds " + std::to_string(kMostRecords) +
              " contacts, the most a log can",
          kElsewhereHint};
}

Why refusal_of_changes(const LogInUse& log) {
  const Why refusal = refusal_of_log(log);
  return refusal.ok() ? refusal_of_journal(log) : refusal;
}

Why refusal_of_new_contact(const LogInUse& log) {
  const Why refusal = refusal_of_changes(log);
  return refusal.ok() ? refusal_of_full_log(log) : refusal;
}
