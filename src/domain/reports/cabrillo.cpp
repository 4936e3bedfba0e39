#include "domain/reports/cabrillo.h"

#include <cstdio>
#include <set>

#include "base/text.h"
#include "domain/settings/band_mode_facts.h"

namespace {

// QSO: freq mo date time mycall myclass mysect call class sect, in columns
// wide enough for the longest texts the log holds.
std::string qso_line(const SubmissionContact& sc, const std::string& call, const std::string& klass,
                     const std::string& section) {
  const CONTACT& c = sc.contact;
  char line[160];
  std::snprintf(line, sizeof line, "QSO: %5s %-2s %04d-%02d-%02d %02d%02d %-13s %-4s %-4s %-13s %-4s %s\n",
                kBandFacts[sc.band].cabrillo_frequency, kModeFacts[sc.mode].cabrillo_mode, 1900 + c.OUTYY, c.OUTMM,
                c.OUTDD, c.OUTHR, c.OUTMN, call.c_str(), klass.c_str(), section.c_str(),
                member_text(c.CALL, sizeof c.CALL).c_str(), member_text(c.CLASS, sizeof c.CLASS).c_str(),
                member_text(c.SECTION, sizeof c.SECTION).c_str());
  return line;
}

}  // namespace

int64_t claimed_score(const SubmissionLog& log, const Edition& edition) {
  int64_t total = 0;
  for (const SubmissionContact& sc : log.contacts) total += kModeFacts[sc.mode].points * edition.POWER;
  return total;
}

const char* category_power(const Edition& edition) { return edition.POWER == 5 ? "QRP" : "LOW"; }

std::string cabrillo_text(const SubmissionLog& log, const Edition& edition, const std::string& version) {
  const STNPARAM& p = log.settings;
  const std::string call = member_text(p.PCALL, sizeof p.PCALL);
  const std::string klass = member_text(p.PCLAS, sizeof p.PCLAS);
  const std::string section = member_text(p.PSECT, sizeof p.PSECT);

  std::set<std::string> operators;
  for (const SubmissionContact& sc : log.contacts) {
    std::string op = member_text(sc.contact.OPERATOR, sizeof sc.contact.OPERATOR);
    if (!op.empty()) operators.insert(op);
  }

  std::string out = "START-OF-LOG: 3.0\n";
  out += "CREATED-BY: " + std::string(edition.program) + " " + version + "\n";
  out += "CONTEST: ARRL-FD\n";
  out += "CALLSIGN: " + call + "\n";
  out += "LOCATION: " + section + "\n";
  out += "CATEGORY-POWER: " + std::string(category_power(edition)) + "\n";
  out += "CLAIMED-SCORE: " + std::to_string(claimed_score(log, edition)) + "\n";
  if (!operators.empty()) {
    out += "OPERATORS:";
    for (const std::string& op : operators) out += " " + op;
    out += "\n";
  }
  for (const SubmissionContact& sc : log.contacts) out += qso_line(sc, call, klass, section);
  out += "END-OF-LOG:\n";
  return out;
}
