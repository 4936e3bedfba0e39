#include "domain/club/club_change.h"

#include <algorithm>
#include <cstring>

#include "domain/club/club_bytes.h"
#include "domain/club/club_message_id.h"

namespace {

constexpr size_t kNameMember = 4;  // band and mode names, NUL-padded

ChangeCheck refuse(ChangeRefusal refusal, std::string reason) { return {refusal, Why::because(std::move(reason))}; }

bool carries_contact(ChangeKind kind) { return kind != ChangeKind::kLog; }
bool carries_record(ChangeKind kind) { return kind != ChangeKind::kDelete; }
bool is_kind(uint8_t byte) { return byte == 'L' || byte == 'E' || byte == 'D'; }

// Where a change's band begins, and the GOTA call's length of version 2 after the mode.
size_t band_offset(ChangeKind kind, size_t name_length) {
  return 3 + name_length + 12 + (carries_contact(kind) ? 12 : 0);
}

size_t size_of(ChangeKind kind, size_t name_length, size_t gota_call_length) {
  return band_offset(kind, name_length) + 2 * kNameMember + (gota_call_length > 0 ? 1 + gota_call_length : 0) +
         (carries_record(kind) ? kClubRecordSize : 0);
}

bool is_version(uint8_t byte) { return byte == kChangeVersion || byte == kGotaChangeVersion; }

void put_name(ByteWriter& out, const char* name) {
  uint8_t member[kNameMember] = {};
  std::memcpy(member, name, strnlen(name, kNameMember - 1));
  out.raw(member, kNameMember);
}

// A band or mode member: a text with its NUL inside the member and zeros after.
std::string name_member(const uint8_t* member) {
  size_t length = 0;
  while (length < kNameMember && member[length] != 0) ++length;
  if (length == kNameMember) return "?";
  for (size_t i = length; i < kNameMember; ++i)
    if (member[i] != 0) return "?";
  return std::string(reinterpret_cast<const char*>(member), length);
}

std::string printable(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
  return shown;
}

constexpr char kHealLead[] = "heal.";

// Whether the subject is a position's heal subject.
bool is_heal_subject(const std::string& tail) {
  const size_t lead = sizeof kHealLead - 1;
  return tail.compare(0, lead, kHealLead) == 0 && is_position_name(tail.substr(std::min(lead, tail.size())));
}

}  // namespace

std::string heal_subject_tail(const std::string& position) { return kHealLead + position; }

size_t change_size(ChangeKind kind, size_t name_length, size_t gota_call_length) {
  return size_of(kind, name_length, gota_call_length);
}

size_t change_size_of_head(const uint8_t* data, size_t available) {
  if (available < 3 || !is_version(data[0]) || !is_kind(data[1]) || data[2] == 0 || data[2] > kMostPositionName)
    return 0;
  const ChangeKind kind = static_cast<ChangeKind>(data[1]);
  if (data[0] == kChangeVersion) return size_of(kind, data[2], 0);
  const size_t call_at = band_offset(kind, data[2]) + 2 * kNameMember;
  if (available <= call_at || data[call_at] == 0 || data[call_at] > kMostGotaCall) return 0;
  return size_of(kind, data[2], data[call_at]);
}

bool is_gota_call(const std::string& call) {
  bool letter = false, digit = false;
  for (const char c : call) {
    letter = letter || (c >= 'A' && c <= 'Z');
    digit = digit || (c >= '0' && c <= '9');
    if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != '/') return false;
  }
  return call.size() <= kMostGotaCall && letter && digit;
}

const char* refusal_name(ChangeRefusal refusal) {
  static const char* const kNames[kChangeRefusalCount] = {
      "none",   "size",    "version",    "kind",  "name",     "identity", "contact",   "band", "mode",
      "record", "subject", "message id", "owner", "sequence", "counter",  "instances", "full", "station",
  };
  const size_t i = static_cast<size_t>(refusal);
  return i < kChangeRefusalCount ? kNames[i] : "?";
}

ChangeCheck check_change(const Change& change) {
  if (!is_kind(static_cast<uint8_t>(change.kind))) return refuse(ChangeRefusal::kKind, "no kind of change");
  if (!is_position_name(change.origin))
    return refuse(ChangeRefusal::kName, "position name \"" + printable(change.origin) + "\" is none");
  if (!change.id.valid()) return refuse(ChangeRefusal::kIdentity, "instance or counter 0");
  if (!change.contact.valid()) return refuse(ChangeRefusal::kContact, "contact identity 0");
  if (change.kind == ChangeKind::kLog && change.contact != change.id)
    return refuse(ChangeRefusal::kContact, "a logged contact named other than by its own change");
  if (change.log.band < 0 || change.log.band >= kClubBandCount) return refuse(ChangeRefusal::kBand, "no band");
  if (change.log.mode < 0 || change.log.mode >= kClubModeCount) return refuse(ChangeRefusal::kMode, "no mode");
  if (change.log.gota && !is_gota_call(change.gota_call))
    return refuse(ChangeRefusal::kStation, "GOTA call \"" + printable(change.gota_call) + "\" is no call sign");
  if (!change.log.gota && !change.gota_call.empty())
    return refuse(ChangeRefusal::kStation, "a call for the main station's log");
  if (carries_record(change.kind)) {
    const Why fault = record_fault(change.record);
    if (!fault.ok()) return refuse(ChangeRefusal::kRecord, "record: " + fault.reason);
  } else {
    for (uint8_t b : change.record)
      if (b != 0) return refuse(ChangeRefusal::kRecord, "a delete carries no record");
  }
  return {};
}

std::vector<uint8_t> encode_change(const Change& change) {
  ByteWriter out;
  out.u8(change.log.gota ? kGotaChangeVersion : kChangeVersion);
  out.u8(static_cast<uint8_t>(change.kind));
  out.short_text(change.origin);
  out.u64(change.id.instance);
  out.u32(change.id.counter);
  if (carries_contact(change.kind)) {
    out.u64(change.contact.instance);
    out.u32(change.contact.counter);
  }
  put_name(out, kBandNames[change.log.band]);
  put_name(out, kModeNames[change.log.mode]);
  if (change.log.gota) out.short_text(change.gota_call);
  if (carries_record(change.kind)) out.raw(change.record.data(), kClubRecordSize);
  return out.bytes();
}

ChangeCheck decode_change(const uint8_t* data, size_t size, Change& change) {
  change = Change();
  if (size < 3) return refuse(ChangeRefusal::kSize, std::to_string(size) + " bytes: too short for a change");
  if (!is_version(data[0])) return refuse(ChangeRefusal::kVersion, "layout " + std::to_string(data[0]));
  const bool gota = data[0] == kGotaChangeVersion;
  if (!is_kind(data[1])) return refuse(ChangeRefusal::kKind, "kind " + std::to_string(data[1]));
  const ChangeKind kind = static_cast<ChangeKind>(data[1]);
  const size_t name_length = data[2];
  if (name_length == 0 || name_length > kMostPositionName)
    return refuse(ChangeRefusal::kName, "name of " + std::to_string(name_length) + " characters");
  size_t call_length = 0;
  if (gota) {
    const size_t call_at = band_offset(kind, name_length) + 2 * kNameMember;
    if (size <= call_at) return refuse(ChangeRefusal::kSize, std::to_string(size) + " bytes: too short for its kind");
    call_length = data[call_at];
    if (call_length == 0 || call_length > kMostGotaCall)
      return refuse(ChangeRefusal::kStation, "GOTA call of " + std::to_string(call_length) + " characters");
  }
  const size_t exact = size_of(kind, name_length, call_length);
  if (size != exact)
    return refuse(ChangeRefusal::kSize,
                  std::to_string(size) + " bytes, not " + std::to_string(exact) + " for its kind");
  ByteReader in(data, size);
  in.take(2);
  change.kind = kind;
  change.origin = in.short_text();
  change.id.instance = in.u64();
  change.id.counter = in.u32();
  if (carries_contact(kind)) {
    change.contact.instance = in.u64();
    change.contact.counter = in.u32();
  } else {
    change.contact = change.id;
  }
  const std::string band = name_member(in.take(kNameMember));
  const std::string mode = name_member(in.take(kNameMember));
  change.log = {club_band_index(band), club_mode_index(mode), gota};
  if (gota) change.gota_call = in.short_text();
  if (carries_record(kind)) std::memcpy(change.record.data(), in.take(kClubRecordSize), kClubRecordSize);
  if (change.log.band < 0) return refuse(ChangeRefusal::kBand, "band \"" + printable(band) + "\" is none of the list");
  if (change.log.mode < 0) return refuse(ChangeRefusal::kMode, "mode \"" + printable(mode) + "\" is none of the list");
  return check_change(change);
}

ChangeCheck decode_message(const std::string& subject_tail, const std::string& message_id, const uint8_t* data,
                           size_t size, Change& change) {
  ChangeCheck check = decode_change(data, size, change);
  if (!check.ok()) return check;
  if (subject_tail != change.origin && !is_heal_subject(subject_tail))
    return refuse(ChangeRefusal::kSubject,
                  "position " + change.origin + " on the subject of \"" + printable(subject_tail) + "\"");
  if (!message_id_names(message_id, change.id))
    return refuse(ChangeRefusal::kMessageId,
                  "message id \"" + printable(message_id) + "\" is not " + change_id_text(change.id));
  return {};
}
