#include "domain/reports/adif.h"

#include <cstdio>

#include "base/text.h"
#include "domain/settings/band_mode_facts.h"

namespace {

// <NAME:length>value; the length counts bytes.
std::string field(const char* name, const std::string& value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value;
}

std::string record(const SubmissionContact& sc, const std::string& station, const std::string& section) {
  const LoggedContact& c = sc.contact;
  char date[16], time[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", 1900 + c.OUTYY, c.OUTMM, c.OUTDD);
  std::snprintf(time, sizeof time, "%02d%02d%02d", c.OUTHR, c.OUTMN, c.OUTSE);
  std::string out;
  out += field("CALL", member_text(c.CALL, sizeof c.CALL)) + " ";
  out += field("QSO_DATE", date) + " ";
  out += field("TIME_ON", time) + " ";
  const BandFacts& band = kBandFacts[sc.band];
  if (band.adif_band != nullptr) out += field("BAND", band.adif_band) + " ";
  if (band.adif_prop_mode != nullptr) out += field("PROP_MODE", band.adif_prop_mode) + " ";
  out += field("MODE", kModeFacts[sc.mode].adif_mode) + " ";
  out += field("CONTEST_ID", "ARRL-FIELD-DAY") + " ";
  out += field("CLASS", member_text(c.CLASS, sizeof c.CLASS)) + " ";
  out += field("ARRL_SECT", member_text(c.SECTION, sizeof c.SECTION)) + " ";
  out += field("STATION_CALLSIGN", station) + " ";
  out += field("MY_ARRL_SECT", section) + " ";
  const std::string op = member_text(c.OPERATOR, sizeof c.OPERATOR);
  if (!op.empty()) out += field("OPERATOR", op) + " ";
  return out + "<EOR>\n";
}

}  // namespace

std::string adif_text(const SubmissionLog& log, const ContactCount& count, const Edition& edition,
                      const std::string& version) {
  const SettingsRecord& p = log.settings;
  const std::string station = member_text(p.PCALL, sizeof p.PCALL);
  const std::string section = member_text(p.PSECT, sizeof p.PSECT);
  const std::string gota_call = member_text(log.gota_settings.PCALL, sizeof log.gota_settings.PCALL);
  // Header text must not begin with '<'.
  std::string out = "Field Day log of " + station + ", written by " + edition.program + " " + version + "\n";
  out += field("ADIF_VER", "3.1.4") + "\n";
  out += field("PROGRAMID", edition.program) + "\n";
  out += field("PROGRAMVERSION", version) + "\n";
  out += "<EOH>\n";
  for (size_t i = 0; i < log.contacts.size(); ++i)
    if (!count.credit[i].dupe) out += record(log.contacts[i], log.contacts[i].gota ? gota_call : station, section);
  return out;
}
