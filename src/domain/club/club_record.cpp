#include "domain/club/club_record.h"

#include <cstdio>
#include <cstring>

namespace {

enum Characters : uint8_t { kLetters = 1, kDigits = 2, kSlash = 4 };

// One text member and what the field it comes from takes.
struct TextMember {
  const char* name;
  size_t offset;
  size_t size;   // with its NUL
  size_t least;  // characters at least
  uint8_t takes;
};

constexpr TextMember kTextMembers[] = {
    {"operator", kRecordOperator, 8, 0, kLetters | kDigits},   {"logger", kRecordLogger, 8, 0, kLetters | kDigits},
    {"call", kRecordCall, 11, 1, kLetters | kDigits | kSlash}, {"class", kRecordClass, 5, 0, kLetters | kDigits},
    {"section", kRecordSection, 5, 0, kLetters | kDigits},
};

// One byte of the time, and its range.
struct TimeMember {
  const char* name;
  int least;
  int most;
};

constexpr TimeMember kTimeMembers[] = {
    {"hour", 0, 23}, {"minute", 0, 59}, {"second", 0, 59}, {"month", 1, 12}, {"day", 1, 31}, {"year", 0, 255},
};

bool taken(uint8_t c, uint8_t takes) {
  return ((takes & kLetters) && c >= 'A' && c <= 'Z') || ((takes & kDigits) && c >= '0' && c <= '9') ||
         ((takes & kSlash) && c == '/');
}

std::string byte_text(uint8_t c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", c);
  return text;
}

Why text_fault(const ClubRecord& record, const TextMember& m) {
  const uint8_t* member = record.data() + m.offset;
  size_t length = 0;
  while (length < m.size && member[length] != 0) ++length;
  if (length == m.size)
    return Why::because(std::string(m.name) + ": no NUL within its " + std::to_string(m.size) + " bytes");
  if (length < m.least) return Why::because(std::string(m.name) + ": empty");
  for (size_t i = 0; i < length; ++i)
    if (!taken(member[i], m.takes))
      return Why::because(std::string(m.name) + ": character " + byte_text(member[i]) + " not taken");
  for (size_t i = length; i < m.size; ++i)
    if (member[i] != 0) return Why::because(std::string(m.name) + ": bytes after its NUL");
  return {};
}

int days_in_month(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

Why record_fault(const ClubRecord& record) {
  for (const TextMember& m : kTextMembers) {
    if (Why fault = text_fault(record, m); !fault.ok()) return fault;
  }
  const uint8_t* time = record.data() + kRecordTime;
  for (size_t i = 0; i < 6; ++i) {
    const TimeMember& t = kTimeMembers[i];
    if (time[i] < t.least || time[i] > t.most)
      return Why::because(std::string(t.name) + " " + std::to_string(time[i]) + " out of range");
  }
  if (time[4] > days_in_month(time[3], 1900 + time[5]))
    return Why::because("day " + std::to_string(time[4]) + " past the end of month " + std::to_string(time[3]));
  for (size_t i = kRecordLinks; i < kClubRecordSize; ++i)
    if (record[i] != 0) return Why::because("link words not zero");
  return {};
}

std::string record_call(const ClubRecord& record) {
  const char* call = reinterpret_cast<const char*>(record.data() + kRecordCall);
  return std::string(call, strnlen(call, 11));
}

std::vector<uint8_t> log_file_bytes(const std::vector<ClubRecord>& records) {
  std::vector<uint8_t> bytes(records.size() * kClubRecordSize);
  for (size_t i = 0; i < records.size(); ++i) {
    uint8_t* at = bytes.data() + i * kClubRecordSize;
    std::memcpy(at, records[i].data(), kClubRecordSize);
    const uint16_t next = i + 1 < records.size() ? static_cast<uint16_t>(i + 2) : 0;
    const uint16_t prior = static_cast<uint16_t>(i);
    at[kRecordLinks] = static_cast<uint8_t>(next & 0xFF);
    at[kRecordLinks + 1] = static_cast<uint8_t>(next >> 8);
    at[kRecordLinks + 2] = static_cast<uint8_t>(prior & 0xFF);
    at[kRecordLinks + 3] = static_cast<uint8_t>(prior >> 8);
  }
  return bytes;
}
