// The log the fuzzers start from: three contacts, as the program writes them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "domain/contacts/contact.h"
#include "domain/logs/log_file.h"

inline std::vector<uint8_t> three_contact_log() {
  const char* calls[] = {"K4AA", "W1AW/3", "VE3ABC/QRP"};
  std::vector<uint8_t> bytes(3 * kRecordSize);
  for (int i = 0; i < 3; ++i) {
    LoggedContact c = {};
    std::strcpy(c.OPERATOR, "KA1ABC");
    std::strcpy(c.LOGGER, "N0CAL");
    std::strcpy(c.CALL, calls[i]);
    std::strcpy(c.CLASS, "2A");
    std::strcpy(c.SECTION, "NFL");
    c.OUTHR = 18;
    c.OUTMM = 6;
    c.OUTDD = 5;
    c.OUTYY = 95;
    encode_contact(c, bytes.data() + i * kRecordSize);
  }
  return bytes;
}
