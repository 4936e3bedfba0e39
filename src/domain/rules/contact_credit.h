// Which contacts earn points under the Field Day rules: a station counts once
// per band in each of three modes, CW, phone and digital. SSB and FM are two
// logs of one mode, phone. One count serves the score summary, the Cabrillo
// log, the ADIF file and the claimed score, so they never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ModeGroup { kCw, kPhone, kDigital, kOther };

// The mode of a log ("CW", "SSB", "FM", "DIG") as the rules see it; kOther
// for a mode of no list.
ModeGroup mode_group(const std::string& mode);
// A contact's points before the power multiplier: CW and digital 2, phone 1,
// a mode of no list 0.
int mode_points(const std::string& mode);
// The other logs of the same band that a call typed in `mode` must be looked
// up in: "FM" for "SSB", "SSB" for "FM", none for CW and DIG.
std::vector<std::string> sister_modes(const std::string& mode);

// What counting needs of one contact.
struct ScoredContact {
  std::string call;
  std::string band;   // as the log's file name has it: "160" ... "02"
  std::string mode;   // "CW", "SSB", "FM", "DIG"
  int64_t when = 0;   // orders contacts by UTC time (see utc_order); equal values keep the order given
  bool gota = false;  // made by the club's GOTA station: duped among the GOTA station's own contacts only
};

// The most contacts of the GOTA station that earn points; later ones are
// written as they are and earn none.
constexpr int kGotaMostCredited = 500;

// A number that orders UTC times: yyyymmddhhmmss.
int64_t utc_order(int year, int month, int day, int hour, int minute, int second);

struct ContactCredit {
  bool dupe = false;   // the call was worked before on this band in this mode (SSB and FM alike)
  size_t dupe_of = 0;  // when a dupe: the contact it repeats, an index into the contacts given
  int points = 0;      // before the power multiplier; 0 for a dupe
};

struct ContactCount {
  std::vector<ContactCredit> credit;  // one a contact, in the order given
  int64_t points = 0;                 // of all contacts, before the power multiplier
  int64_t dupes = 0;
};

// Counts the contacts of every log: of the contacts of one call on one band
// in one mode, the first in time earns its points and each later one is a
// dupe, whichever log holds it. The GOTA station's contacts are duped among
// themselves only, and only its first kGotaMostCredited that are no dupe earn. Contacts of equal time count in the
// order given. Both contacts stay in the logs and the files.
ContactCount count_contacts(const std::vector<ScoredContact>& contacts);

// The score claimed: the contacts' points times the power multiplier, then
// the bonus points, which the multiplier does not touch.
int64_t field_day_score(int64_t points, int power_multiplier, int64_t bonus_points);
