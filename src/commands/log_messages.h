// What the operator is told of the loads and saves of the log in use and of
// its journal: the domain's reports on row 25, and the key wait that follows
// a failed save.
#pragma once

#include <string>
#include <vector>

#include "domain/contacts/contact.h"
#include "domain/logs/log_file.h"
#include "domain/logs/log_saving.h"

struct State;

// Shows what a load told: "MEM ERR" at column 70, then each line over row 25.
void show_load_report(State& s, const LoadReport& report);
// Loads the log of the band and mode in use (load_log) and shows its report.
void load_current_log(State& s);

// Shows text in reverse video on row 25 until the next key (the clock runs)
// and takes that whole key; gives it, or kInputEnded.
int show_until_key(State& s, const std::string& text);
// Shows each text over row 25, in order.
void show_notices(State& s, const std::vector<std::string>& notices);
// Shows a save's notices and, when it failed, its message until the next key,
// then the command line again; gives whether the save went through.
bool tell_save(State& s, const SaveReport& report);

// The saves with their messages.
// The log of the current band and mode (when K is not 0).
bool save_current_log(State& s);
// The settings file.
bool save_settings(State& s);
// Before a band or mode is chosen: settings and log, both or neither.
bool save_for_band_change(State& s);
// The backup utility: ".log" and ".bak" when K is not 0, and the settings.
bool save_backup(State& s);
// With a hub named: the club's files written whole (before the saves of a
// quit or a stop), trouble told on row 25. Nothing without a hub.
void checkpoint_club_log(State& s);

// One change of the list into the journal, synced; false when it is not
// journaled, and row 25 then says why. With a hub named the club log takes
// the change in place of the journal.
bool journal_logged(State& s, const CONTACT& c);
bool journal_edited(State& s, int index, const CONTACT& c);
bool journal_deleted(State& s, int index);
// Deletes c, a contact of the list: journaled (or into the club log), then
// out of the list and off K; false when it is not, and row 25 then says why.
bool delete_logged(State& s, CONTACT& c);
