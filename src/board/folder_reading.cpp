#include "board/folder_reading.h"

#include "domain/reports/club_source.h"
#include "platform/headless_platform.h"

int64_t read_bonus_points(const std::string& folder, const std::string& club_file, std::string& problem) {
  if (club_file.empty() && folder.empty()) return 0;
  HeadlessPlatform platform(folder.empty() ? "." : folder);
  const ClubLoad club = load_club(platform.files(), ClubSource{club_file, {}});
  if (!club.found && club_file.empty()) return 0;
  if (!club.read.ok()) {
    problem = "Bonus points left out: " + club.read.errors.front();
    return 0;
  }
  return club.read.facts.bonus_points();
}

void read_folder_contacts(const std::string& folder, BoardFacts& facts) {
  HeadlessPlatform platform(folder);
  const SubmissionRead read = read_submission_logs(platform, facts.log);
  facts.logged_by.clear();
  if (!read.ok() && facts.problem.empty()) facts.problem = read.errors.front();
}
