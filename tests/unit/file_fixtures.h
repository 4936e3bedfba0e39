// Helpers of the file tests: hex fixtures written by hand, contacts, lists.
#pragma once

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "domain/contacts/contact.h"
#include "domain/contacts/contact_list.h"
#include "domain/logs/log_file.h"
#include "platform/platform.h"
#include "screen/state.h"

// The bytes of tests/fixtures/<name>: hex pairs, "#" starts a comment.
inline std::vector<uint8_t> hex_fixture(const std::string& name) {
  // A file that can't be opened makes the first getline fail, so the result is an empty vector and
  // not an error.
  std::ifstream in(std::string(FIXTURE_DIR) + "/" + name);
  std::vector<uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    // Without a "#", find gives npos and substr keeps the whole line; a line that starts with "#"
    // leaves no words at all.
    std::istringstream words(line.substr(0, line.find('#')));
    // stoul throws on a word that doesn't start with a hex number, and the cast keeps only the low
    // byte: "1FF" becomes 0xFF.
    std::string word;
    while (words >> word) bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

inline LoggedContact make_contact(const char* op, const char* logger, const char* call, const char* cls,
                                  const char* section, int hr, int mn, int se, int mm, int dd, int yy) {
  LoggedContact c;
  // Clears the newer and older links too, which nothing below sets.
  std::memset(&c, 0, sizeof c);
  copy_text(c.OPERATOR, op);
  copy_text(c.LOGGER, logger);
  copy_text(c.CALL, call);
  copy_text(c.CLASS, cls);
  copy_text(c.SECTION, section);
  c.OUTHR = static_cast<int8_t>(hr);
  c.OUTMN = static_cast<int8_t>(mn);
  c.OUTSE = static_cast<int8_t>(se);
  c.OUTMM = static_cast<int8_t>(mm);
  c.OUTDD = static_cast<int8_t>(dd);
  // Unsigned, unlike the others: the 130 in three_contacts would not fit an int8_t.
  c.OUTYY = static_cast<uint8_t>(yy);
  return c;
}

// The three contacts of tests/fixtures/three_contacts.log.hex.
inline std::vector<LoggedContact> three_contacts() {
  return {make_contact("KA1ABC", "N0CAL", "K4AA", "2A", "NFL", 18, 3, 7, 6, 5, 95),
          make_contact("W9XYZ", "N0CAL", "W1AW/3", "3A", "CT", 18, 10, 59, 6, 5, 95),
          make_contact("ABCDEFG", "KB1XYZQ", "VE3ABC/QRP", "599", "1234", 23, 59, 0, 12, 31, 130)};
}

// A contact with a call of its own for each n.
inline LoggedContact numbered_contact(int n) {
  std::string call = "N" + std::to_string(n);
  // The remainders keep the time in range for large n: 61 gives 13, 1, 1. Times repeat after 120,
  // so only the call tells contacts 1 and 121 apart.
  return make_contact("OP", "LOG", call.c_str(), "2A", "NFL", n % 24, n % 60, n % 60, 6, 27, 126);
}

// Appends a copy of c to the list, as logging does, and counts it.
inline void log_contact(State& s, const LoggedContact& c) {
  // The assignment below overwrites the whole block, links included, so it has to come before
  // store_contact.
  LoggedContact* block = obtain_contact(s.list);
  *block = c;
  s.list.oldest = store_contact(s.list, block, s.list.oldest);
}

// Walks from the oldest contact along the newer links; an empty list gives an empty vector. The
// copies keep their link pointers, which still point into the list of s.
inline std::vector<LoggedContact> list_of(const State& s) {
  std::vector<LoggedContact> out;
  for (const LoggedContact* c = s.list.oldest; c != nullptr; c = c->newer) out.push_back(*c);
  return out;
}

// n records in the file form, calls N1, N2, ...
inline std::vector<uint8_t> log_bytes(int n) {
  std::vector<uint8_t> bytes(static_cast<size_t>(n) * kRecordSize);
  // Record i holds call N(i + 1), so numbered_contact(n + 1) is the contact that naturally follows
  // log_bytes(n).
  for (int i = 0; i < n; ++i)
    encode_contact(numbered_contact(i + 1), bytes.data() + static_cast<size_t>(i) * kRecordSize);
  return bytes;
}

// Leaves out the newer and older links, which differ between equal contacts held in different
// lists; a memcmp would report those as different.
inline bool same_contact(const LoggedContact& a, const LoggedContact& b) {
  return std::strcmp(a.OPERATOR, b.OPERATOR) == 0 && std::strcmp(a.LOGGER, b.LOGGER) == 0 &&
         std::strcmp(a.CALL, b.CALL) == 0 && std::strcmp(a.CLASS, b.CLASS) == 0 &&
         std::strcmp(a.SECTION, b.SECTION) == 0 && a.OUTHR == b.OUTHR && a.OUTMN == b.OUTMN && a.OUTSE == b.OUTSE &&
         a.OUTMM == b.OUTMM && a.OUTDD == b.OUTDD && a.OUTYY == b.OUTYY;
}

inline bool same_contacts(const std::vector<LoggedContact>& a, const std::vector<LoggedContact>& b) {
  // Checked first because the loop indexes b by the size of a; the order of the contacts counts
  // too.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_contact(a[i], b[i])) return false;
  return true;
}
