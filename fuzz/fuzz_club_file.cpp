// The club file (vorak.club) and the command line's --set KEY=VALUE from
// arbitrary bytes: the reader refuses with messages that each name the file
// or the --set, or gives facts of plain printable ASCII that, written back
// as a club file, read again as the same facts; the checks of a submission
// and the power category take any facts it gives.
//
// The input: the file's text up to the first NUL byte (no byte at all: no
// club file), then the settings, one after each further NUL.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/rules/club_file.h"

namespace {

inline void check(bool holds) {
  if (!holds) __builtin_trap();
}

constexpr size_t kOperatorsLine = 64;  // the most characters of one OPERATORS value

bool printable(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7F) return false;
  return true;
}

void add_line(std::string& file, const char* key, const std::string& value) {
  if (!value.empty()) file += std::string(key) + ": " + value + "\n";
}

// The facts as a club file.
std::string file_of(const ClubFacts& facts) {
  std::string file = "# written back\n";
  add_line(file, "CATEGORY-OPERATOR", facts.category_operator);
  add_line(file, "CATEGORY-STATION", facts.category_station);
  add_line(file, "CATEGORY-TRANSMITTER", facts.category_transmitter);
  add_line(file, "CATEGORY-POWER", facts.category_power);
  add_line(file, "CLUB", facts.club);
  add_line(file, "NAME", facts.name);
  add_line(file, "EMAIL", facts.email);
  for (const std::string& line : facts.address) add_line(file, "ADDRESS", line);
  std::string calls;
  for (const std::string& call : facts.operators) {
    if (!calls.empty() && calls.size() + 1 + call.size() > kOperatorsLine) {
      add_line(file, "OPERATORS", calls);
      calls.clear();
    }
    calls += (calls.empty() ? "" : " ") + call;
  }
  add_line(file, "OPERATORS", calls);
  for (const std::string& line : facts.soapbox) add_line(file, "SOAPBOX", line);
  for (const Bonus& bonus : facts.bonuses) add_line(file, "BONUS", std::to_string(bonus.points) + " " + bonus.what);
  return file;
}

bool same_facts(const ClubFacts& a, const ClubFacts& b) {
  if (a.bonuses.size() != b.bonuses.size()) return false;
  for (size_t i = 0; i < a.bonuses.size(); ++i)
    if (a.bonuses[i].points != b.bonuses[i].points || a.bonuses[i].what != b.bonuses[i].what) return false;
  return a.category_operator == b.category_operator && a.category_station == b.category_station &&
         a.category_transmitter == b.category_transmitter && a.category_power == b.category_power && a.club == b.club &&
         a.name == b.name && a.email == b.email && a.address == b.address && a.operators == b.operators &&
         a.soapbox == b.soapbox;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> file;
  std::vector<std::string> settings;
  if (size > 0) {
    size_t end = input.find('\0');
    file = input.substr(0, end);
    while (end != std::string::npos) {
      const size_t next = input.find('\0', end + 1);
      settings.push_back(input.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1));
      end = next;
    }
  }
  const ClubRead read = read_club(file, kClubFileName, settings);
  for (const std::string& error : read.errors)
    check(error.compare(0, 10, kClubFileName) == 0 || error.compare(0, 5, "--set") == 0);
  if (!read.ok()) return 0;

  const ClubFacts& facts = read.facts;
  for (const std::string* text : {&facts.category_operator, &facts.category_station, &facts.category_transmitter,
                                  &facts.category_power, &facts.club, &facts.name, &facts.email})
    check(printable(*text));
  for (const std::vector<std::string>* lines : {&facts.address, &facts.operators, &facts.soapbox})
    for (const std::string& line : *lines) check(printable(line) && !line.empty());
  int64_t points = 0;
  for (const Bonus& bonus : facts.bonuses) {
    check(bonus.points >= 1 && bonus.points <= 9999 && printable(bonus.what) && !bonus.what.empty());
    points += bonus.points;
  }
  check(facts.bonus_points() == points);
  for (int multiplier : {5, 2}) {
    club_problems(facts, multiplier, kClubFileName);
    const std::string power = power_category(facts, multiplier);
    check(power == "QRP" || power == "LOW" || power == "HIGH");
  }

  const ClubRead again = read_club(file_of(facts), kClubFileName, {});
  check(again.ok() && same_facts(again.facts, facts));
  return 0;
}
