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
  int applied = 0;        // changes applied to the list
  bool torn_tail = false;  // a last record cut short by a crash, ignored
  bool kept_aside = false;  // the journal did not belong to the log, or was damaged
  std::string message;    // for row 25; empty when there is nothing to tell
};

// Notes the log file as it now stands on disk (after a load or a save) as the
// base of the journal, and ends any journal of it. Call after a successful
// save of the ".log" file.
void end_journal(State& s);
// Replays the journal of the log just loaded (FILENAME is its ".log" name)
// over the list: the list, K and the counter then hold the state of the
// moment of the crash. Call right after a load; it also notes the base.
ReplayResult replay_journal(State& s);

// Records one change; each gives false when the journal could not be written
// (the change is in memory all the same, and the message is on row 25).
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
