// Log files: one per band and mode, records of 47 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/contacts/contact.h"
#include "domain/logs/program_files.h"
#include "platform/files.h"

struct ContactList;
struct LogInUse;

// The log file in use and whether it may be written.
struct LogFiles {
  char file_name[13] = {};      // the file of the last name_log_file; empty when the band or mode cannot name one
  bool save_refused = false;    // the log in memory is not the whole file: never save it over the file
  std::string refusal;          // why, as the operator is told
  std::string unsaved_at_stop;  // why the log could not be saved when a signal or hang-up stopped the program
};

constexpr int kRecordSize = 47;
// The most records a log may hold: records_loaded and counted count them in 16 bits.
constexpr int kMostRecords = 32767;

// What a load tells the operator on row 25, in order: a load always goes on
// (with the log, or with none), so it has no failure, only notices.
struct LoadReport {
  std::string memory_error;          // "MEM ERR 1" or "MEM ERR 2", shown at column 70; empty when memory sufficed
  std::vector<std::string> notices;  // messages over the whole row, each shown over the one before
};

// How read_log_file went.
enum class LogLoad {
  kLoaded,   // the list holds the file's records
  kNoLog,    // no file yet: the ordinary start of a log, nothing to tell
  kRefused,  // the file is there but did not load whole, or the band or mode names none: never saved over
};
struct LoadResult {
  LogLoad outcome = LogLoad::kNoLog;
  LoadReport report;
};

// Names the file of `kind` (".buf", ".log", ".asc", ".bak") of the band and
// mode in use in the log files' file_name, "fd" + band + mode + extension, and
// sets the list's records_loaded to 0. The name stays empty when the band is
// not all digits or the mode not all letters, so no other path can come of it.
void name_log_file(const LogInUse& log, LogFileKind kind);
// Writes the whole list to file_name, crash-safe; the status says whether it
// reached the disk. Refused (EINVAL, EPERM) for an empty file_name and for a
// log that was not loaded whole.
FileStatus write_log_file(const LogInUse& log);
// Replaces the list with the records of file_name. A file that exists but did
// not load whole is marked so that it is never saved over.
LoadResult read_log_file(const LogInUse& log);
// The name name_log_file would build for the band and mode in use, unchecked:
// only for showing to the operator.
std::string shown_file_name(const LogInUse& log, LogFileKind kind);

// The 47-byte file form of a contact. The links are written as zero.
void encode_contact(const LoggedContact& c, uint8_t* record);
// Reads the members of a record; texts never beyond their member. Links null.
void decode_contact(const uint8_t* record, LoggedContact& c);
// The whole list in the file form, in list order, with the link words.
std::vector<uint8_t> encode_log(const ContactList& list);
