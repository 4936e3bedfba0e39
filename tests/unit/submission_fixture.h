// Shared by the submission tests: the fixture folder, its contacts as the
// generator listed them, and log records and settings files written here by
// hand from their byte layouts (not by the program's own writers).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace submission_test {

inline std::string fixture_path(const std::string& name) { return std::string(FIXTURE_DIR) + "/submission/" + name; }
inline std::string golden_path(const std::string& name) { return std::string(GOLDEN_DIR) + "/submission/" + name; }

// Copies the fixture logs and settings into a test's folder.
inline void copy_fixture_logs(const TempFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(fixture_path("logs")))
    std::filesystem::copy_file(entry.path(), folder.file(entry.path().filename().string()));
}

// One contact as tests/fixtures/submission/contacts.txt lists it.
struct ListedContact {
  std::string band, mode, date, time, op, logger, call, klass, section;
};

// The fixture's contacts in the order the output must have.
inline std::vector<ListedContact> listed_contacts() {
  std::vector<ListedContact> out;
  std::ifstream in(fixture_path("contacts.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ListedContact c;
    fields >> c.band >> c.mode >> c.date >> c.time >> c.op >> c.logger >> c.call >> c.klass >> c.section;
    out.push_back(c);
  }
  return out;
}

// Puts `text` into a member of `width` bytes at `offset`: its bytes, NUL,
// and the rest of the member left as it was.
inline void put_text(std::vector<uint8_t>& bytes, size_t offset, size_t width, const std::string& text) {
  for (size_t i = 0; i < text.size() && i < width - 1; ++i) bytes[offset + i] = static_cast<uint8_t>(text[i]);
  bytes[offset + std::min(text.size(), width - 1)] = 0;
}

// A contact for a hand-written log record.
struct RecordContact {
  std::string op = "N0OP", logger = "N0LG", call = "K1AR", klass = "1D", section = "NH";
  int hour = 18, minute = 30, second = 0, month = 6, day = 27, year = 2026;
};

// The 47-byte record: OPERATOR 0/8, LOGGER 8/8, CALL 16/11, CLASS 27/5,
// SECTION 32/5, then OUTHR 37, OUTMN 38, OUTSE 39, OUTMM 40, OUTDD 41,
// OUTYY 42 (year - 1900), and the link words NEXT 43 and PRIOR 45, left 0.
inline std::vector<uint8_t> record_bytes(const RecordContact& c) {
  std::vector<uint8_t> r(47, 0);
  put_text(r, 0, 8, c.op);
  put_text(r, 8, 8, c.logger);
  put_text(r, 16, 11, c.call);
  put_text(r, 27, 5, c.klass);
  put_text(r, 32, 5, c.section);
  r[37] = static_cast<uint8_t>(c.hour);
  r[38] = static_cast<uint8_t>(c.minute);
  r[39] = static_cast<uint8_t>(c.second);
  r[40] = static_cast<uint8_t>(c.month);
  r[41] = static_cast<uint8_t>(c.day);
  r[42] = static_cast<uint8_t>(c.year - 1900);
  return r;
}

inline std::vector<uint8_t> log_bytes(const std::vector<RecordContact>& contacts) {
  std::vector<uint8_t> out;
  for (const RecordContact& c : contacts) {
    std::vector<uint8_t> r = record_bytes(c);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// The 119-byte settings file: PCALL 0/11, PCLAS 11/5, PSECT 16/5, PBAND
// 21/4, PMODE 25/4, PLOGR 29/8, POPER 37/8; the rest (time zone, rate start,
// counts, marks, POWER) zero.
inline std::vector<uint8_t> settings_bytes(const std::string& call = "N0CAL", const std::string& klass = "1E",
                                           const std::string& section = "NFL", const std::string& band = "20",
                                           const std::string& mode = "CW") {
  std::vector<uint8_t> s(119, 0);
  put_text(s, 0, 11, call);
  put_text(s, 11, 5, klass);
  put_text(s, 16, 5, section);
  put_text(s, 21, 4, band);
  put_text(s, 25, 4, mode);
  put_text(s, 29, 8, "N0CAL");
  put_text(s, 37, 8, "N0CAL");
  return s;
}

}  // namespace submission_test
