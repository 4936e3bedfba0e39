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

// Whether the log in use may be written.
struct LogFiles {
  bool save_refused = false;    // the log in memory is not the whole file: never save it over the file
  std::string refusal;          // why, as the operator is told
  std::string unsaved_at_stop;  // why the log could not be saved when a signal or hang-up stopped the program
};

constexpr int kRecordSize = 47;
// The most records a log may hold: the settings record counts them in 16 bits.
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

// The file of `kind` (".buf", ".log", ".asc", ".bak") of the band and mode in
// use, "fd" + band + mode + extension. Empty when the band is not all digits
// or the mode not all letters, so no other path can come of it.
std::string log_file_of(const LogInUse& log, LogFileKind kind);
// Writes the whole list to `name`, crash-safe; the status says whether it
// reached the disk. Refused (EINVAL, EPERM) for an empty name and for a log
// that was not loaded whole.
FileStatus write_log_file(const LogInUse& log, const std::string& name);
// Replaces the list with the records of `name` (the log's log_file_of). A
// file that exists but did not load whole is marked so that it is never
// saved over; an empty name is refused so.
LoadResult read_log_file(const LogInUse& log, const std::string& name);
// The name log_file_of would give for the band and mode in use, unchecked:
// only for showing to the operator.
std::string shown_file_name(const LogInUse& log, LogFileKind kind);

// The 47-byte file form of a contact. The links are written as zero.
void encode_contact(const LoggedContact& c, uint8_t* record);
// Reads the members of a record; texts never beyond their member. Links null.
void decode_contact(const uint8_t* record, LoggedContact& c);
// The whole list in the file form, in list order, with the link words.
std::vector<uint8_t> encode_log(const ContactList& list);
