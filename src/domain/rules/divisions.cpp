#include "domain/rules/divisions.h"

namespace {

const char* const kAtlantic[] = {"DE", "EPA", "MDC", "NNY", "SNJ", "WNY", "WPA"};
const char* const kCentral[] = {"IL", "IN", "WI"};
const char* const kDakota[] = {"MN", "ND", "SD"};
const char* const kDelta[] = {"AR", "LA", "MS", "TN"};
const char* const kGreatLakes[] = {"KY", "MI", "OH"};
const char* const kHudson[] = {"ENY", "NLI", "NNJ"};
const char* const kMidwest[] = {"IA", "KS", "MO", "NE"};
const char* const kNewEngland[] = {"CT", "EMA", "ME", "NH", "RI", "VT", "WMA"};
const char* const kNorthwestern[] = {"AK", "EWA", "ID", "MT", "OR", "WWA"};
const char* const kPacific[] = {"EB", "NV", "PAC", "SCV", "SF", "SJV", "SV"};
const char* const kRoanoke[] = {"NC", "SC", "VA", "WV"};
const char* const kRockyMountain[] = {"CO", "NM", "UT", "WY"};
const char* const kSoutheastern[] = {"AL", "GA", "NFL", "PR", "SFL", "VI", "WCF"};
const char* const kSouthwestern[] = {"AZ", "LAX", "ORG", "SB", "SDG"};
const char* const kWestGulf[] = {"NTX", "OK", "STX", "WTX"};
const char* const kCanada[] = {"AB", "BC", "GH", "MB", "NB", "NL", "NS", "ONE", "ONN", "ONS", "PE", "QC", "SK", "TER"};

template <size_t N>
constexpr Division division(const char* name, const char* const (&sections)[N]) {
  return {name, sections, N};
}

}  // namespace

const Division kDivisions[] = {
    division("Atlantic", kAtlantic),
    division("Central", kCentral),
    division("Dakota", kDakota),
    division("Delta", kDelta),
    division("Great Lakes", kGreatLakes),
    division("Hudson", kHudson),
    division("Midwest", kMidwest),
    division("New England", kNewEngland),
    division("Northwestern", kNorthwestern),
    division("Pacific", kPacific),
    division("Roanoke", kRoanoke),
    division("Rocky Mountain", kRockyMountain),
    division("Southeastern", kSoutheastern),
    division("Southwestern", kSouthwestern),
    division("West Gulf", kWestGulf),
    division("Canada (RAC)", kCanada),
};
const size_t kDivisionCount = sizeof kDivisions / sizeof kDivisions[0];
