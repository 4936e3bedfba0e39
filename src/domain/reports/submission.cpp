#include "domain/reports/submission.h"

#include "base/text.h"
#include "domain/logs/program_files.h"
#include "domain/reports/adif.h"
#include "domain/reports/cabrillo.h"
#include "domain/reports/submission_credit.h"
#include "domain/reports/submission_logs.h"
#include "domain/settings/settings_file.h"
#include "domain/settings/station_texts.h"
#include "platform/folder_files.h"
#include "platform/platform.h"

bool is_logger_file(const std::string& path) {
  const size_t slash = path.rfind('/');
  return is_program_file_name(slash == std::string::npos ? path : path.substr(slash + 1));
}

namespace {

// Who we are, for a Cabrillo log; every problem goes to the errors.
ClubFacts club_facts(Platform& platform, const Edition& edition, const ClubSource& source,
                     std::vector<std::string>& errors) {
  ClubLoad load = load_club(platform.files(), source);
  if (!load.read.ok()) {
    errors.insert(errors.end(), load.read.errors.begin(), load.read.errors.end());
    return {};
  }
  const std::vector<std::string> problems = club_problems(load.read.facts, edition.power_multiplier, load.name);
  if (!problems.empty() && !load.found) errors.push_back(club_file_help(edition.program));
  errors.insert(errors.end(), problems.begin(), problems.end());
  return load.read.facts;
}

}  // namespace

SubmissionRun run_submission(Platform& platform, const Edition& edition, SubmissionFormat format,
                             const std::string& file, const std::string& version, const ClubSource& club,
                             bool allow_default_call) {
  SubmissionRun run;
  // Also when a link leads to one of them.
  if (!file.empty() && (is_logger_file(file) || is_logger_file(final_target(file)))) {
    run.messages.push_back(file + ": is one of the logger's own files; name another file for the output");
    run.status = 1;
    return run;
  }
  SubmissionLog log;
  SubmissionRead read = read_submission_logs(platform, log);
  run.messages = read.notices;
  ClubFacts facts;
  if (format == SubmissionFormat::kCabrillo) facts = club_facts(platform, edition, club, read.errors);
  if (read.ok() && !allow_default_call &&
      member_text(log.settings.PCALL, sizeof log.settings.PCALL) == kDefaultStationCall)
    read.errors.push_back(std::string(kSettingsFileName) + ": the station's call is still " + kDefaultStationCall +
                          ", the call of no one: set it with Alt-1 at a position (or give --allow-default-call)");
  if (!read.ok()) {
    run.messages.insert(run.messages.end(), read.errors.begin(), read.errors.end());
    run.messages.push_back(file.empty() ? std::string("nothing written") : "nothing written; " + file + " unchanged");
    run.status = 1;
    return run;
  }
  const ContactCount count = count_submission(log);
  std::string text = format == SubmissionFormat::kCabrillo ? cabrillo_text(log, count, edition, facts, version)
                                                           : adif_text(log, count, edition, version);
  if (format == SubmissionFormat::kAdif && count.dupes > 0)
    run.messages.push_back(std::to_string(count.dupes) + (count.dupes == 1 ? " dupe" : " dupes") +
                           " left out: a call counts once per band in each of CW, phone (SSB and FM) and digital");
  if (file.empty()) {
    run.text = std::move(text);
    return run;
  }
  FileStatus status = platform.files().write_output(file, std::vector<uint8_t>(text.begin(), text.end()));
  if (!status.ok()) {
    run.messages.push_back(file + ": " + error_text(status.error) + "; nothing written");
    run.status = 1;
  }
  return run;
}
