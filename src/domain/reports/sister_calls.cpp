#include "domain/reports/sister_calls.h"

#include <cstring>

#include "domain/contacts/contact_list.h"
#include "domain/logs/program_files.h"
#include "domain/reports/submission_logs.h"
#include "domain/rules/contact_credit.h"
#include "domain/settings/band_mode.h"
#include "platform/platform.h"

std::vector<std::string> SisterCalls::load(Platform& platform, const std::string& band, const std::string& mode) {
  calls_.clear();
  std::vector<std::string> trouble;
  if (band_index(band.c_str()) == kBandCount || mode_index(mode.c_str()) == kModeCount) return trouble;
  ContactList list(platform);
  for (const std::string& sister : sister_modes(mode)) {
    const std::string name = log_file_name(band, sister, LogFileKind::kLog);
    SubmissionRead read;
    if (!load_submission_log(list, platform.files(), name, read)) {
      for (const std::string& error : read.errors) trouble.push_back(error + ": its phone dupes are not seen");
      continue;
    }
    for (const LoggedContact* c = list.oldest; c != nullptr; c = c->newer) {
      WorkedElsewhere worked{*c, band, sister, {}};
      worked.contact.newer = worked.contact.older = nullptr;
      calls_.emplace(std::string(c->CALL, strnlen(c->CALL, sizeof c->CALL)),
                     worked);  // a repeat of the call keeps the oldest
    }
  }
  release_list(list);
  return trouble;
}

std::optional<WorkedElsewhere> SisterCalls::find(const std::string& call) const {
  const auto at = calls_.find(call);
  if (at == calls_.end()) return std::nullopt;
  return at->second;
}
