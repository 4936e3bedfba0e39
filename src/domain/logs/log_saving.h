// The saves and loads the commands make (quit, band and mode change, backup,
// the terminal going away). A save never ends the program: when it fails the
// old files stay whole, the contacts stay in memory, and the operator reads
// why on row 25.
#pragma once

#include <string>

struct State;

// How a save went; message is the row-25 text when it failed.
struct SaveReport {
  bool ok = true;
  std::string message;
};

// GETFNAME(1) and LOADDAT: K := NUMREC when the log was read, else an empty
// list and K := 0.
void load_current_log(State& s);

// The writes themselves, without a word to the operator.
// GETFNAME(1) and SAVEDAT when K is not 0; refused for a log that may not be
// saved over its file.
SaveReport write_current_log(State& s);
// SAVEPFILE.
SaveReport write_settings(State& s);
// The settings, then (when K is not 0) the log and, with `backup`, the ".bak"
// file. When a log write fails the settings file is put back as it was, so the
// settings never record a save that did not happen.
SaveReport write_settings_and_log(State& s, bool backup);
// Where the log would be rescued: a new file in the platform's rescue folder;
// empty when there is none.
std::string rescue_path(State& s);
// Writes the list, in the log file form, to `path`.
SaveReport write_rescue_log(State& s, const std::string& path);

// Shows text in reverse video on row 25 until the next key (the clock runs)
// and takes that key; gives it, or kInputEnded.
int show_until_key(State& s, const std::string& text);

// The saves with their messages: on failure the message stands until the next
// key, then the command line is back, and the result is false.
// The log of the current band and mode (when K is not 0).
bool save_current_log(State& s);
// The settings file.
bool save_settings(State& s);
// Before a band or mode is chosen: settings and log, both or neither.
bool save_for_band_change(State& s);
// The backup utility: ".log" and ".bak" when K is not 0, and the settings.
bool save_backup(State& s);

// The quit sequence's saves when the terminal has gone away or the system
// stops the program: nobody can be asked, so when the log cannot be written in
// its place it goes to the rescue folder. ok when the log is on disk; else the
// message says where it could not be written.
SaveReport save_for_stop(State& s);
