// The contacts of a submission as the Field Day rules credit them: once per
// band in each of CW, phone (SSB and FM together) and digital.
#pragma once

#include <vector>

#include "domain/contacts/contact.h"
#include "domain/reports/submission_logs.h"
#include "domain/rules/contact_credit.h"

// What the rules need of a contact of the log of band `band` and mode `mode`
// (indexes into kBandNames and kModeNames).
ScoredContact scored_contact(const LoggedContact& c, int band, int mode);

// The credit of every contact of the log, in its order: the first in time
// of a call on a band in a mode group earns the points, each later one is a
// dupe.
ContactCount count_submission(const SubmissionLog& log);
