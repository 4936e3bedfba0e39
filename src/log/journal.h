// The journal of the current log: every change to the list since the log was
// last loaded or saved, appended and synced as it happens, so that a crash or
// a power cut loses no contact. It lives beside the log as
// "fd" + band + mode + ".buf" and ends when the log is saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contact.h"

struct State;

// How a replay went.
struct ReplayResult {
  int applied = 0;          // changes applied to the list
  bool torn_tail = false;   // a last record cut short by a crash, ignored
  bool kept_aside = false;  // the journal did not belong to the log, or was damaged
  std::string message;      // for row 25; empty when there is nothing to tell
};

// Notes the log file as it now stands on disk as the base of a new journal,
// and ends the journal that led up to it. Call after a successful save of the
// ".log" file.
void end_journal(State& s);
// Replays the journal of the log just loaded (FILENAME is its ".log" name)
// over the list: the list and K then hold the state of the moment of the
// crash. Call right after every load; it also binds the journal to that log
// (none for a log that was not loaded whole). A journal that does not fit the
// log, or is damaged, is renamed aside and reported on row 25; a torn last
// record is cut off.
ReplayResult replay_journal(State& s);

// Record one change of the list, synced before they return; each gives false
// when the change is not journaled (it is in memory all the same, the reason
// is on row 25, and later changes are not journaled until the next save).
bool journal_logged(State& s, const CONTACT& c);
bool journal_edited(State& s, int index, const CONTACT& c);
bool journal_deleted(State& s, int index);

// The journal's bytes: exposed for the replay fuzzer and the tests.
enum class JournalRecord : uint8_t { kHeader = 'H', kLogged = 'A', kEdited = 'E', kDeleted = 'D' };
uint32_t journal_crc32(const uint8_t* data, size_t size);
std::vector<uint8_t> journal_header(uint32_t log_length, uint32_t log_crc);
// Applies journal bytes to the list; the same rules as replay_journal, without
// files. `log_length` and `log_crc` describe the loaded log.
ReplayResult apply_journal(State& s, const std::vector<uint8_t>& journal, uint32_t log_length, uint32_t log_crc,
                           size_t* valid_bytes);
