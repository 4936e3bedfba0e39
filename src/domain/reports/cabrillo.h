// The Cabrillo 3.0 log that a club submits after Field Day.
#pragma once

#include <cstdint>
#include <string>

#include "base/edition.h"
#include "domain/reports/submission_logs.h"

// The score without bonus points, from the contacts themselves: a mode's
// points a contact times the edition's power multiplier, as the score summary
// counts them.
int64_t claimed_score(const SubmissionLog& log, const Edition& edition);
// "QRP" for the edition whose power multiplier is 5 (5 W or less), "LOW" for
// the other.
const char* category_power(const Edition& edition);
// The whole log: header, one QSO line a contact in the log's order, the end.
std::string cabrillo_text(const SubmissionLog& log, const Edition& edition, const std::string& version);
