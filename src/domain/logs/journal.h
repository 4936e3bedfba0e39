// The journal of the current log: every change to the list since the log was
// last loaded or saved, appended and synced as it happens, so that a crash or
// a power cut loses no contact. It lives beside the log as
// "fd" + band + mode + ".buf" and ends when the log is saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/why.h"
#include "domain/contacts/contact.h"
#include "platform/files.h"

struct ContactList;
struct LogInUse;

// The journal of the log in use.
struct Journal {
  std::string file;          // the ".buf" of the log loaded last; empty when that log keeps none
  std::string refusal;       // when not empty no change is journaled, and this says why
  bool not_ours = false;     // the ".buf" is no journal of the list: never written nor removed
  bool has_header = false;   // the journal exists and starts with its header
  uint32_t base_length = 0;  // the log file as it stood when the journal began: its length
  uint32_t base_crc = 0;     // ... and its CRC-32
};

// How a replay went.
struct ReplayResult {
  int applied = 0;          // changes applied to the list
  bool torn_tail = false;   // a last record cut short by a crash, ignored
  bool kept_aside = false;  // the journal did not belong to the log, or was damaged
  bool done = false;        // the log holds every change: a save ended, its journal not yet
  std::string message;      // for row 25; empty when there is nothing to tell
};

// Notes the log file as it now stands on disk as the base of a new journal,
// and ends the journal that led up to it. Call after a successful save of the
// ".log" file. Ok, or the row-25 text of a journal that could not be ended.
Why end_journal(Journal& journal, Files& files);
// Replays the journal of the log just loaded from name_of_log, its ".log"
// file, over the list: the list and its count then hold the state of the moment of the
// crash. Call right after every load; it also binds the journal to that log
// (none for a log that was not loaded whole). A journal that does not fit the
// log, or is damaged, is renamed aside and its message says so; a torn last
// record is cut off; a journal whose changes are all in the log is removed.
ReplayResult replay_journal(const LogInUse& log, const std::string& name_of_log);

// Just before the log is saved over its file: marks in the journal the
// length and CRC of `log`, the bytes about to be written, so that a crash
// after the log's rename and before the journal's end finds the journal done.
// Nothing when no journal is being written.
void journal_saving(Journal& journal, Files& files, const std::vector<uint8_t>& log);

// Append one change of the list, synced before they return; each is not ok,
// with the row-25 text, when the change is not journaled (it is in memory all
// the same, and later changes are not journaled until the next save).
Why append_logged(Journal& journal, Files& files, const LoggedContact& c);
Why append_edited(Journal& journal, Files& files, int index, const LoggedContact& c);
Why append_deleted(Journal& journal, Files& files, int index);

// The journal's bytes: records one after another, each its type (one byte),
// the length of its payload (one byte), the payload, and a CRC-32 of those
// three (4 bytes); numbers are little-endian.
//   'H' header, first and only first: version 1, length and CRC of the log
//       file that the journal's changes follow;
//   'A' a contact logged: its 47-byte log record;
//   'E' an edit: the contact's place in the list (4 bytes), then its call,
//       class and section as the log record stores them (11, 5, 5 bytes);
//   'D' a deletion: the contact's place in the list (4 bytes);
//   'S' a save about to replace the log: the length and CRC of the log it
//       writes. The list at that mark is that log, so once the log file is
//       the one it names, the changes before it are in the log.
// Only a last record cut short may be torn; any other record that is not as
// described is damage. A journal need hold no 'S' mark: without one its
// changes follow its header.
enum class JournalRecord : uint8_t { kHeader = 'H', kLogged = 'A', kEdited = 'E', kDeleted = 'D', kSaved = 'S' };
std::vector<uint8_t> journal_header(uint32_t log_length, uint32_t log_crc);
std::vector<uint8_t> journal_saved_mark(uint32_t log_length, uint32_t log_crc);
// Applies journal bytes to the list; the same rules as replay_journal, without
// files. `log_length` and `log_crc` describe the loaded log.
ReplayResult apply_journal(ContactList& list, const std::vector<uint8_t>& journal, uint32_t log_length,
                           uint32_t log_crc, size_t* valid_bytes);
