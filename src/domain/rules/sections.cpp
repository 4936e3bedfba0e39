#include "domain/rules/sections.h"

#include <algorithm>
#include <cstring>

// The ARRL/RAC section list as of 2026: the 71 ARRL sections (US and its
// territories) and the 14 RAC sections of Canada, and "DX" for a station
// outside both. A section that is created or renamed is changed here alone.
const char* const kSections[] = {
    "AB",  "AK",  "AL",  "AR",  "AZ",  "BC",  "CO",  "CT",  "DE",  "DX",  "EB",  "EMA", "ENY", "EPA", "EWA",
    "GA",  "GH",  "IA",  "ID",  "IL",  "IN",  "KS",  "KY",  "LA",  "LAX", "MB",  "MDC", "ME",  "MI",  "MN",
    "MO",  "MS",  "MT",  "NB",  "NC",  "ND",  "NE",  "NFL", "NH",  "NL",  "NLI", "NM",  "NNJ", "NNY", "NS",
    "NTX", "NV",  "OH",  "OK",  "ONE", "ONN", "ONS", "OR",  "ORG", "PAC", "PE",  "PR",  "QC",  "RI",  "SB",
    "SC",  "SCV", "SD",  "SDG", "SF",  "SFL", "SJV", "SK",  "SNJ", "STX", "SV",  "TER", "TN",  "UT",  "VA",
    "VI",  "VT",  "WCF", "WI",  "WMA", "WNY", "WPA", "WTX", "WV",  "WWA", "WY",
};
const size_t kSectionCount = sizeof kSections / sizeof kSections[0];

bool is_known_section(const std::string& text) {
  const char* const* end = kSections + kSectionCount;
  const char* const* at = std::lower_bound(kSections, end, text.c_str(),
                                           [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  return at != end && text == *at;
}

std::string unknown_section_text(const std::string& text, CheckedField field) {
  return "Section " + text + " is no ARRL/RAC section: " + second_enter_hint(field);
}
