// The contacts as ADIF 3.1.4, for the operators' own logbooks and
// confirmation services.
#pragma once

#include <string>

#include "base/edition.h"
#include "domain/reports/submission_logs.h"
#include "domain/rules/contact_credit.h"

// The header, then one record a contact that `count` credits, in the log's
// order, each on a line of its own and ended by <EOR>; a dupe (the call
// worked before on the band in the mode group) is left out, as confirmation
// services match on the band and the mode group. No signal reports: Field
// Day carries none.
std::string adif_text(const SubmissionLog& log, const ContactCount& count, const Edition& edition,
                      const std::string& version);
