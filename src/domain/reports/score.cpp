#include "domain/reports/score.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/text.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_in_use.h"
#include "domain/logs/program_files.h"
#include "domain/reports/club_source.h"
#include "domain/reports/submission_credit.h"
#include "domain/reports/submission_logs.h"
#include "domain/rules/contact_credit.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/band_mode_facts.h"
#include "domain/settings/settings_file.h"
#include "platform/platform.h"

namespace {

// Points a contact earns in a mode: 2 for CW and DIG, 1 for SSB and FM.
int32_t mode_points(int16_t mode) { return kModeFacts[mode].points; }

// A mode's line: the seven band counts of the first bands (160 first), its
// contacts, the mode multiplier written into the text, the power multiplier
// and its points.
std::string first_bands_line(int16_t mode, const int32_t (&counts)[kBandCount][kModeCount], int32_t csum, int power,
                             int32_t subtot) {
  const char* format = mode_points(mode) == 2
                           ? "%-4d  %-4d  %-4d  %-4d  %-4d  %-4d  %-4d  %-4ld    2     %-1d      %4ld"
                           : "%-4d  %-4d  %-4d  %-4d  %-4d  %-4d  %-4d  %-4ld    1     %-1d      %4ld";
  char line[128];
  std::snprintf(line, sizeof line, format, counts[0][mode], counts[1][mode], counts[2][mode], counts[3][mode],
                counts[4][mode], counts[5][mode], counts[6][mode], static_cast<long>(csum), power,
                static_cast<long>(subtot));
  return line;
}

// The same line over every band, in columns of four under kEveryBandHeading.
std::string every_band_line(int16_t mode, const int32_t (&counts)[kBandCount][kModeCount], int32_t csum, int power,
                            int32_t subtot) {
  std::string line;
  char cell[32];
  for (int b = 0; b < kBandCount; ++b) {
    std::snprintf(cell, sizeof cell, "%-3d ", counts[b][mode]);  // a blank after a count of four digits too
    line += cell;
  }
  std::snprintf(cell, sizeof cell, "%-5ld %-2d %-2d %7ld", static_cast<long>(csum), mode_points(mode), power,
                static_cast<long>(subtot));
  return line + cell;
}

// Counts of five digits widen a line; one that no longer fits the panel
// gives up blanks from its widest gaps (the rightmost first), never a digit,
// so every number stays whole and nothing runs on into the row below.
std::string fit_to_panel(std::string line, size_t width) {
  const size_t kWidth = width;
  while (line.size() > kWidth) {
    size_t widest_end = 0, widest = 0;
    for (size_t end = 0; end < line.size();) {
      size_t start = line.find(' ', end);
      if (start == std::string::npos) break;
      end = line.find_first_not_of(' ', start);
      if (end == std::string::npos) end = line.size();
      if (end - start >= widest) {
        widest = end - start;
        widest_end = end;
      }
    }
    if (widest <= 1) break;
    line.erase(widest_end - 1, 1);
  }
  return line.substr(0, kWidth);
}

// The contacts of every band-and-mode log as its files hold them, journal
// replayed, read as a submission reads them: the summary counts what the
// submission claims, at every moment, whatever the settings last recorded.
// A call counts once per band in each mode group (SSB and FM together),
// in the log of its first contact in time. A log that cannot be read counts
// as the settings record it; `problem` then names the first such log.
void count_logs(const LogInUse& log, int32_t (&counts)[kBandCount][kModeCount], std::string& problem) {
  ContactList scratch(log.platform);  // one log at a time
  std::vector<ScoredContact> contacts;
  struct Place {
    int band, mode;
  };
  std::vector<Place> places;  // the log of each of the contacts
  // The folder's own logs, then those of its GOTA station when it has one.
  const bool with_gota = log.platform.files().exists(kGotaFolderName);
  for (const bool gota : {false, true}) {
    if (gota && !with_gota) break;
    const std::string folder = gota ? std::string(kGotaFolderName) + "/" : "";
    for (int b = 0; b < kBandCount; ++b) {
      for (int m = 0; m < kModeCount; ++m) {
        SubmissionRead read;
        const std::string name = folder + log_file_name(kBandNames[b], kModeNames[m], LogFileKind::kLog);
        if (!gota) counts[b][m] = 0;
        if (load_submission_log(scratch, log.platform.files(), name, read)) {
          for (const LoggedContact* c = scratch.oldest; c != nullptr; c = c->newer) {
            contacts.push_back(scored_contact(*c, b, m));
            contacts.back().gota = gota;
            places.push_back({b, m});
          }
        } else if (!gota) {
          counts[b][m] = b < kStoredBandCount ? log.settings.record.CTX[b][m] : 0;
          const char* counted = b < kStoredBandCount ? "; counted as the settings recorded it" : "; counted as none";
          if (problem.empty()) problem = read.errors.front() + counted;
        } else if (problem.empty()) {
          problem = read.errors.front() + "; counted as none";
        }
        release_list(scratch);
      }
    }
  }
  const ContactCount count = count_contacts(contacts);
  // A GOTA contact past those the rules credit is no dupe and earns nothing.
  for (size_t i = 0; i < contacts.size(); ++i)
    if (!count.credit[i].dupe && (!contacts[i].gota || count.credit[i].points > 0))
      ++counts[places[i].band][places[i].mode];
}

// The bonus points that the club file of the folder claims; a file that
// cannot be read or holds a bad line claims none, and `problem` names it
// unless a log was named already.
int64_t club_bonus(const LogInUse& log, std::string& problem) {
  const ClubLoad club = load_club(log.platform.files(), ClubSource{});
  if (club.read.ok()) return club.read.facts.bonus_points();
  if (problem.empty()) problem = "Bonus points left out: " + club.read.errors.front();
  return 0;
}

}  // namespace

// Contacts and points are kept in 32 bits, so a mode past 32767 points is
// scored right.
ScoreSummary count_score(const LogInUse& log, const Edition& edition, ScoreLines& lines) {
  SettingsRecord& e = log.settings.record;
  const bool band_valid = valid_band(log.settings, log.station.band);
  const bool mode_valid = valid_mode(log.settings, log.station.mode);
  if (band_valid && mode_valid && log.settings.band_index < kStoredBandCount)
    e.CTX[log.settings.band_index][log.settings.mode_index] = log.list.counted();
  e.POWER = edition.power_multiplier;

  int32_t counts[kBandCount][kModeCount] = {};
  ScoreSummary summary;
  count_logs(log, counts, summary.problem);
  int32_t mode_contacts[kModeCount] = {};
  int32_t mode_subtotals[kModeCount] = {};
  for (int16_t m = 0; m < kModeCount; ++m) {
    for (int b = 0; b < kBandCount; ++b) mode_contacts[m] += counts[b][m];
    mode_subtotals[m] = mode_contacts[m] * mode_points(m) * e.POWER;
    summary.total += mode_subtotals[m];
  }
  summary.bonus_points = club_bonus(log, summary.problem);
  summary.claimed = summary.total + summary.bonus_points;
  lines.every_band = false;
  for (int b = kStoredBandCount; b < kBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) lines.every_band = lines.every_band || counts[b][m] != 0;
  char* const texts[kModeCount] = {lines.cw, lines.ssb, lines.fm, lines.digital};
  for (int16_t m = 0; m < kModeCount; ++m) {
    const std::string full = lines.every_band
                                 ? every_band_line(m, counts, mode_contacts[m], e.POWER, mode_subtotals[m])
                                 : first_bands_line(m, counts, mode_contacts[m], e.POWER, mode_subtotals[m]);
    const size_t width = lines.every_band ? kEveryBandLineWidth : kScoreLineWidth;
    copy_text(texts[m], sizeof lines.cw, fit_to_panel(full, width).c_str());
  }
  return summary;
}
