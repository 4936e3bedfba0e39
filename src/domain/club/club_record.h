// The 47-byte log record as the club log carries it: the very bytes of the
// ".log" file (members in file order, texts NUL-terminated and zero-padded,
// the time as six bytes, two link words), kept as bytes so that every
// position writes the same file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/why.h"

constexpr size_t kClubRecordSize = 47;
using ClubRecord = std::array<uint8_t, kClubRecordSize>;

// Offsets of the members in a record.
constexpr size_t kRecordOperator = 0, kRecordLogger = 8, kRecordCall = 16, kRecordClass = 27, kRecordSection = 32,
                 kRecordTime = 37, kRecordLinks = 43;

// Ok when a record can be a contact of the club log, else why not. It
// must be as the program writes a contact: each text of the characters its
// field takes (letters in upper case), within its member and then zeros to
// the member's end, a call of at least one character; hour, minute, second,
// month and day in range (the day for its month and year); link words zero.
Why record_fault(const ClubRecord& record);

// The call of a record: its text up to the NUL, never past the member.
std::string record_call(const ClubRecord& record);

// The ".log" file of records in this order: each record with its link words
// set as the program writes them (the 1-based number of the next record, 0
// in the last; of the one before, 0 in the first).
std::vector<uint8_t> log_file_bytes(const std::vector<ClubRecord>& records);
