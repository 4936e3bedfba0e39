// Log files: one per band and mode, records of 47 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/contacts/contact.h"
#include "platform/platform.h"

// The log file in use and whether it may be written.
struct LogFiles {
  char FILENAME[13] = {};       // the file of the last GETFNAME; empty when the band or mode cannot name one
  bool save_refused = false;    // the log in memory is not the whole file: never save it over the file
  std::string refusal;          // why, as the operator is told
  std::string unsaved_at_stop;  // why the log could not be saved when a signal or hang-up stopped the program
};

struct State;

constexpr int kRecordSize = 47;
// The most records a log may hold: NUMREC and K count them in 16 bits.
constexpr int kMostRecords = 32767;

extern const char FEXTEN[4][5];

// FILENAME := "fd" + band + mode + the extension of FN (0 ".buf", 1 ".log",
// 2 ".asc", 3 ".bak"); NUMREC := 0. FILENAME stays empty when the band is not
// all digits or the mode not all letters, so no other path can come of it.
void GETFNAME(State& s, int16_t FN);
// Writes the whole list to FILENAME, crash-safe; the status says whether it
// reached the disk. Refused (EINVAL, EPERM) for an empty FILENAME and for a
// log that was not loaded whole.
FileStatus SAVEDAT(State& s);
// Replaces the list with the records of FILENAME: 0 when read, 1 when no list
// was loaded. A file that exists but did not load whole is marked so that it
// is never saved over.
int16_t LOADDAT(State& s);

// Whether the Band and Mode fields hold only what they accept (digits, letters),
// at most 3 characters each: then they may stand in a file name.
bool band_and_mode_fit_a_name(const State& s);
// The name GETFNAME would build, unchecked: only for showing to the operator.
std::string shown_file_name(const State& s, int16_t FN);

// The 47-byte file form of a contact. The links are written as zero.
void encode_contact(const CONTACT& c, uint8_t* record);
// Reads the members of a record; texts never beyond their member. Links null.
void decode_contact(const uint8_t* record, CONTACT& c);
// The whole list in the file form, in list order, with the link words.
std::vector<uint8_t> encode_log(const State& s);
