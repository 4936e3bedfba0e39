// A change of the club log as it travels between positions: a contact
// logged, edited or deleted, with the position and the identity that made
// it, and the station whose log it is. The bytes are a compact, versioned
// layout, little-endian:
//
//   version      1 byte: 1 for a change of the main station's logs, 2 for
//                one of the GOTA station's
//   kind         1 byte, 'L' logged, 'E' edited, 'D' deleted
//   name length  1 byte, 1 to 15, then the position's name
//   instance     8 bytes, not 0
//   counter      4 bytes, not 0
//   contact      12 bytes, instance and counter of the change that logged
//                the contact ('E' and 'D' only: a logged contact is named
//                by its own change)
//   band, mode   4 bytes each: a name of the lists, NUL-padded
//   GOTA call    version 2 only: 1 byte, 1 to 10, then the call the GOTA
//                station works under
//   record       47 bytes, as the ".log" file holds it ('L' and 'E' only)
//
// so a change of the main station is exactly 70, 82 or 35 bytes and the
// name's length, as it always was; one of the GOTA station is 1 byte and
// its call's length more. A change is written in the one version its
// station calls for, so its bytes are the only ones that decode to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/why.h"
#include "domain/club/club_identity.h"
#include "domain/club/club_record.h"
#include "domain/club/club_tables.h"

enum class ChangeKind : uint8_t { kLog = 'L', kEdit = 'E', kDelete = 'D' };

struct Change {
  std::string origin;  // the position that made it
  ChangeId id;
  ChangeKind kind = ChangeKind::kLog;
  ContactId contact;           // the contact it is about; the change's own id when it logs one
  LogRef log;                  // the band and mode of the contact
  ClubRecord record{};         // the contact's record (logged, edited); zeros for a delete
  std::string gota_call = "";  // the GOTA station's call for a change of its log (log.gota); empty for the main station
};

constexpr uint8_t kChangeVersion = 1;      // a change of the main station's logs
constexpr uint8_t kGotaChangeVersion = 2;  // a change of the GOTA station's logs
constexpr size_t kMostGotaCall = 10;       // the Station field's call
constexpr size_t kMostChangeBytes = 3 + kMostPositionName + 12 + 12 + 8 + 1 + kMostGotaCall + kClubRecordSize;

// Why a message is not a change this program applies.
enum class ChangeRefusal : uint8_t {
  kNone,
  kSize,       // not the exact size of its kind
  kVersion,    // a layout this program does not read
  kKind,       // no kind of change
  kName,       // the position's name is none
  kIdentity,   // instance or counter 0
  kContact,    // the contact's identity is none, or a logged contact is named otherwise
  kBand,       // no band of the list
  kMode,       // no mode of the list
  kRecord,     // the record is not one the program writes
  kSubject,    // sent on another position's subject: a position speaks only for itself
  kMessageId,  // the hub's message id is not the change's identity
  kOwner,      // the instance belongs to another position
  kSequence,   // no place in the stream (sequence 0)
  kCounter,    // far past its instance's last counter: it would make every later change look old
  kInstances,  // an instance past the most the club log keeps apart
  kFull,       // a contact past the most the whole club log holds
  kStation,    // a GOTA station's call that is none, or a call where the station is the main one
};
constexpr int kChangeRefusalCount = 18;

// A short name of a refusal, for counting and for the operator.
const char* refusal_name(ChangeRefusal refusal);

struct ChangeCheck {
  ChangeRefusal refusal = ChangeRefusal::kNone;  // what is wrong, for counting
  Why why;                                       // in words, naming what is wrong; ok when nothing is
  bool ok() const { return refusal == ChangeRefusal::kNone; }
};

// The exact size of a change of this kind made by a position whose name is
// this long, of the GOTA station under a call this long (0: of the main
// station).
size_t change_size(ChangeKind kind, size_t name_length, size_t gota_call_length = 0);
// The size that the head of a change's bytes gives it (its version, kind,
// name's length and, in version 2, its call's length); 0 when `available`
// bytes are too few to tell or the head is no change's.
size_t change_size_of_head(const uint8_t* data, size_t available);

// Whether a text is a GOTA station's call as a change carries it: 1 to 10
// of A-Z, 0-9 and '/', with a letter and a digit among them.
bool is_gota_call(const std::string& call);

// The bytes of a change that passes check_change.
std::vector<uint8_t> encode_change(const Change& change);

// Why the change cannot travel, or ok: the same rules the decoder applies.
ChangeCheck check_change(const Change& change);

// Reads the bytes of one change, as strictly as a file from disk.
ChangeCheck decode_change(const uint8_t* data, size_t size, Change& change);

// The subject below ROOT.log. on which a position sends again what the hub
// lost, others' changes too: "heal." and its name. No position's own subject
// looks like it (a name has no '.' and no lower case).
std::string heal_subject_tail(const std::string& position);

// A message of the hub's stream: its subject below ROOT.log., its message
// id, its bytes. Decoded, and checked that the id is the change's identity
// (club_message_id.h) and that the subject is the change's own position's,
// or a heal subject (a copy of any position's change, which the club log
// applies once by its identity like any other).
ChangeCheck decode_message(const std::string& subject_tail, const std::string& message_id, const uint8_t* data,
                           size_t size, Change& change);
