// Log files: one per band and mode, records of 47 bytes.
#pragma once

#include <cstdint>

#include "contact.h"
#include "platform/platform.h"

struct State;

constexpr int kRecordSize = 47;

// FILENAME := "fd" + band + mode + the extension of FN (0 ".buf", 1 ".log",
// 2 ".asc", 3 ".bak"); NUMREC := 0.
void GETFNAME(State& s, int16_t FN);
// Writes the whole list to FILENAME, crash-safe; the status says whether it
// reached the disk.
FileStatus SAVEDAT(State& s);
// Replaces the list with the records of FILENAME: 0 when read, 1 when no list
// was loaded.
int16_t LOADDAT(State& s);

// The 47-byte file form of a contact. The links are written as zero.
void encode_contact(const CONTACT& c, uint8_t* record);
// Reads the members of a record; texts never beyond their member. Links null.
void decode_contact(const uint8_t* record, CONTACT& c);
