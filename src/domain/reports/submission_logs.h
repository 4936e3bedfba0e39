// Every log of the folder read for a submission: the station settings and the
// contacts of all bands and modes, each log with its journal replayed as the
// program would replay it, in UTC time order. No terminal is involved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/contacts/contact.h"
#include "domain/settings/settings_record.h"

class Files;
class Platform;
struct ContactList;

struct SubmissionContact {
  LoggedContact contact;  // links null
  int16_t band = 0;       // index into kBandNames
  int16_t mode = 0;       // index into kModeNames
  std::string log;        // the log file it belongs to, for messages
  int position = 0;       // its place in that log, from 1
  bool gota = false;      // made by the GOTA station, under its call
};

struct SubmissionLog {
  SettingsRecord settings = {};
  bool has_gota = false;                    // the folder holds the GOTA station's folder
  SettingsRecord gota_settings = {};        // its settings: the GOTA call
  std::vector<SubmissionContact> contacts;  // UTC time order; equal times in file order
};

struct SubmissionRead {
  std::vector<std::string> errors;   // bad input, each naming its file: nothing may be written
  std::vector<std::string> notices;  // worth telling, but the contacts are whole
  bool ok() const { return errors.empty(); }
};

// Reads "vorak.cfg" and every "fd" + band + mode + ".log" of the band and mode
// tables, with its ".buf" journal, through the platform's files, and checks
// every text that a submission writes; the same of the GOTA station's folder
// when there is one, its contacts marked. Every other log of the folder is
// named: an error when it holds contacts, a note when it holds none.
SubmissionRead read_submission_logs(Platform& platform, SubmissionLog& log);

// Loads the log file `name` into the list as the program loads it:
// its whole records, then its ".buf" journal replayed (the files stay as they
// are). No file is an empty log. False after an error, which `read` names;
// its notices tell what was left out.
bool load_submission_log(ContactList& list, Files& files, const std::string& name, SubmissionRead& read);

// Why a text cannot go into a submission, or null when it can: empty (when
// required), or not plain printable ASCII without blanks.
const char* submission_text_problem(const char* text, size_t size, bool required);
