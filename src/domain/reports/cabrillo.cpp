#include "domain/reports/cabrillo.h"

#include <cstdio>

#include "base/text.h"
#include "domain/rules/cabrillo_header.h"
#include "domain/settings/band_mode_facts.h"

namespace {

// TAG: freq mo date time mycall myclass mysect call class sect, in columns
// wide enough for the longest texts the log holds.
std::string qso_line(const char* tag, const SubmissionContact& sc, const std::string& call, const std::string& klass,
                     const std::string& section) {
  const LoggedContact& c = sc.contact;
  char line[160];
  std::snprintf(line, sizeof line, "%s: %5s %-2s %04d-%02d-%02d %02d%02d %-13s %-4s %-4s %-13s %-4s %s\n", tag,
                kBandFacts[sc.band].cabrillo_frequency, kModeFacts[sc.mode].cabrillo_mode, 1900 + c.OUTYY, c.OUTMM,
                c.OUTDD, c.OUTHR, c.OUTMN, call.c_str(), klass.c_str(), section.c_str(),
                member_text(c.CALL, sizeof c.CALL).c_str(), member_text(c.CLASS, sizeof c.CLASS).c_str(),
                member_text(c.SECTION, sizeof c.SECTION).c_str());
  return line;
}

}  // namespace

int64_t claimed_score(const ContactCount& count, const Edition& edition, const ClubFacts& club) {
  return field_day_score(count.points, edition.power_multiplier, club.bonus_points());
}

std::string cabrillo_text(const SubmissionLog& log, const ContactCount& count, const Edition& edition,
                          const ClubFacts& club, const std::string& version) {
  const SettingsRecord& p = log.settings;
  const std::string call = member_text(p.PCALL, sizeof p.PCALL);
  const std::string klass = member_text(p.PCLAS, sizeof p.PCLAS);
  const std::string section = member_text(p.PSECT, sizeof p.PSECT);
  // The GOTA station sends the main station's class and section under its own call.
  const std::string gota_call = member_text(log.gota_settings.PCALL, sizeof log.gota_settings.PCALL);

  CabrilloStation station;
  station.created_by = std::string(edition.program) + " " + version;
  station.call = call;
  station.section = section;
  station.power_multiplier = edition.power_multiplier;
  station.claimed_score = claimed_score(count, edition, club);
  for (const SubmissionContact& sc : log.contacts)
    station.logged_operators.push_back(member_text(sc.contact.OPERATOR, sizeof sc.contact.OPERATOR));

  std::string out = cabrillo_header(station, club);
  for (size_t i = 0; i < log.contacts.size(); ++i)
    out += qso_line(count.credit[i].dupe ? "X-QSO" : "QSO", log.contacts[i], log.contacts[i].gota ? gota_call : call,
                    klass, section);
  out += "END-OF-LOG:\n";
  return out;
}
