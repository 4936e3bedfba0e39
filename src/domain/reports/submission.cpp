#include "domain/reports/submission.h"

#include "domain/logs/program_files.h"
#include "domain/reports/adif.h"
#include "domain/reports/cabrillo.h"
#include "domain/reports/submission_logs.h"
#include "domain/settings/settings_file.h"
#include "platform/folder_files.h"
#include "platform/platform.h"

bool is_logger_file(const std::string& path) {
  const size_t slash = path.rfind('/');
  return is_program_file_name(slash == std::string::npos ? path : path.substr(slash + 1));
}

SubmissionRun run_submission(Platform& platform, const Edition& edition, SubmissionFormat format,
                             const std::string& file, const std::string& version) {
  SubmissionRun run;
  // Also when a link leads to one of them.
  if (!file.empty() && (is_logger_file(file) || is_logger_file(final_target(file)))) {
    run.messages.push_back(file + ": is one of the logger's own files; name another file for the output");
    run.status = 1;
    return run;
  }
  SubmissionLog log;
  SubmissionRead read = read_submission_logs(platform, log);
  run.messages = read.notes;
  if (!read.ok()) {
    run.messages.insert(run.messages.end(), read.errors.begin(), read.errors.end());
    run.messages.push_back(file.empty() ? std::string("nothing written") : "nothing written; " + file + " unchanged");
    run.status = 1;
    return run;
  }
  std::string text =
      format == SubmissionFormat::kCabrillo ? cabrillo_text(log, edition, version) : adif_text(log, edition, version);
  if (file.empty()) {
    run.text = std::move(text);
    return run;
  }
  FileStatus status = platform.files().write_output(file, std::vector<uint8_t>(text.begin(), text.end()));
  if (!status.ok) {
    run.messages.push_back(file + ": " + error_text(status.error) + "; nothing written");
    run.status = 1;
  }
  return run;
}
