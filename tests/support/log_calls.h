// The calls of a log file's records, oldest first, for test messages.
#pragma once

#include <string>
#include <vector>

#include "domain/contacts/contact.h"
#include "domain/logs/log_file.h"

inline std::string log_file_calls(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    LoggedContact c;
    decode_contact(bytes.data() + at, c);
    out += std::string(out.empty() ? "" : " ") + c.CALL;
  }
  return out;
}
