#include "domain/reports/submission_credit.h"

#include "base/text.h"
#include "domain/settings/band_mode.h"

ScoredContact scored_contact(const LoggedContact& c, int band, int mode) {
  ScoredContact scored;
  scored.call = member_text(c.CALL, sizeof c.CALL);
  scored.band = kBandNames[band];
  scored.mode = kModeNames[mode];
  scored.when = utc_order(1900 + c.OUTYY, c.OUTMM, c.OUTDD, c.OUTHR, c.OUTMN, c.OUTSE);
  return scored;
}

ContactCount count_submission(const SubmissionLog& log) {
  std::vector<ScoredContact> scored;
  scored.reserve(log.contacts.size());
  for (const SubmissionContact& sc : log.contacts) {
    scored.push_back(scored_contact(sc.contact, sc.band, sc.mode));
    scored.back().gota = sc.gota;
  }
  return count_contacts(scored);
}
