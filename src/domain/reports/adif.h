// The contacts as ADIF 3.1.4, for the operators' own logbooks and
// confirmation services.
#pragma once

#include <string>

#include "base/edition.h"
#include "domain/reports/submission_logs.h"

// The header, then one record a contact in the log's order, each on a line
// of its own and ended by <EOR>. No signal reports: Field Day carries none.
std::string adif_text(const SubmissionLog& log, const Edition& edition, const std::string& version);
