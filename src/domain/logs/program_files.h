// The files that the program keeps in its folder: their names are made here
// alone (the settings file's in settings_file.h, the lock's in
// platform/folder_lock.h, the club file's in rules/club_file.h).
#pragma once

#include <cstdint>
#include <string>

class Files;

// The files of a log.
enum class LogFileKind : uint8_t {
  kJournal,  // ".buf", the journal of the changes since the last save
  kLog,      // ".log", the log, 47 bytes a contact
  kExport,   // ".asc", the ASCII export
  kBackup,   // ".bak", the backup copy
};
// Every kind, in that order.
constexpr LogFileKind kLogFileKinds[] = {LogFileKind::kJournal, LogFileKind::kLog, LogFileKind::kExport,
                                         LogFileKind::kBackup};
// The club log's files, kept while a hub is named: its state, and the
// journal of every change since the state was written.
constexpr const char* kClubStateFileName = "vorak.sync";
constexpr const char* kClubJournalFileName = "vorak.sync.buf";

// The folder of the club's GOTA station, inside the main station's folder:
// its own settings (the GOTA call) and its own logs, named as the main
// station's are, so that no file of the main station changes.
constexpr const char* kGotaFolderName = "gota";

// The extension of a log's file of that kind: ".buf", ".log", ".asc" or ".bak".
const char* extension_of(LogFileKind kind);

// Whether a band and a mode may stand in a file name: the band digits or one
// of the band list's names ("1G2", "SAT"), the mode letters, at most 3 of each.
bool band_and_mode_fit_a_name(const char* band, const char* mode);
// "fd" + band + mode: how the names of a log's files begin.
std::string log_stem(const std::string& band, const std::string& mode);
// The stem and the extension of the kind; unchecked, so for showing to the
// operator or for the bands and modes of the tables.
std::string log_file_name(const std::string& band, const std::string& mode, LogFileKind kind);
// The journal of a ".log" file, and the ".log" file of a journal.
std::string journal_name_of(const std::string& log);
std::string log_name_of(const std::string& journal);

// Whether `name` (a name in the program's folder, without a path) is one of
// the program's own files: the settings, the club file, a log of any band and mode fit for
// a file name with its backup, export and journal, a journal kept aside
// (".bad", ".bad2", ...), the temporary file of a save (".tmp") or the
// folder's lock, whether or not it exists yet.
bool is_program_file_name(const std::string& name);

// A name beside `name` that no file of the folder has yet, for a damaged
// file kept aside (".bad", ".bad2", ...); empty when there is none.
std::string aside_name(Files& files, const std::string& name);
