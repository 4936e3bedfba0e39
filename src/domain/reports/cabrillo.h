// The Cabrillo 3.0 log that a club submits after Field Day.
#pragma once

#include <cstdint>
#include <string>

#include "base/edition.h"
#include "domain/reports/submission_logs.h"
#include "domain/rules/club_file.h"
#include "domain/rules/contact_credit.h"

// The score claimed: the contacts' points (each call once per band in each
// mode group, as `count` credits them) times the edition's power multiplier,
// then the club's bonus points.
int64_t claimed_score(const ContactCount& count, const Edition& edition, const ClubFacts& club);
// The whole log: the header with who we are from the club's facts, one line
// a contact in the log's order (QSO: for a contact that counts, X-QSO: for
// a dupe, which log checkers pass over), the end.
std::string cabrillo_text(const SubmissionLog& log, const ContactCount& count, const Edition& edition,
                          const ClubFacts& club, const std::string& version);
