#include "domain/rules/club_file.h"

#include <cstdio>

const char* const kClubFileName = "vorak.club";

namespace {

constexpr size_t kLongestLine = 200;

// What a key's value must look like.
enum class Shape {
  kOneOf,  // one of the key's list
  kText,   // any printable text
  kEmail,  // name@host
  kCalls,  // calls separated by blanks
  kBonus,  // points, then what they are for
};

const char* const kOperatorCategories[] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG", nullptr};
// A Field Day station is set up in the field, in a vehicle or at home (an
// emergency operations centre included).
const char* const kStationCategories[] = {"FIXED", "MOBILE", "PORTABLE", nullptr};
const char* const kTransmitterCategories[] = {"ONE", "TWO", "LIMITED", "UNLIMITED", nullptr};
const char* const kPowerCategories[] = {"QRP", "LOW", "HIGH", nullptr};

struct KeyRule {
  const char* name;
  Shape shape;
  size_t most_lines;                           // 1: the key may be given once
  size_t longest;                              // the most characters of a free value; 0 for a list
  bool required;                               // by the Field Day template: named when missing
  const char* const* allowed;                  // kOneOf: the list, null-terminated
  std::string ClubFacts::*text;                // where a single value goes
  std::vector<std::string> ClubFacts::*lines;  // where the lines of a several-line key go
};

// The keys, in the order of the Cabrillo header. The lengths keep every
// header line within the width that log checkers read.
const KeyRule kKeys[] = {
    {"CATEGORY-OPERATOR", Shape::kOneOf, 1, 0, true, kOperatorCategories, &ClubFacts::category_operator, nullptr},
    {"CATEGORY-STATION", Shape::kOneOf, 1, 0, false, kStationCategories, &ClubFacts::category_station, nullptr},
    {"CATEGORY-TRANSMITTER", Shape::kOneOf, 1, 0, false, kTransmitterCategories, &ClubFacts::category_transmitter,
     nullptr},
    {"CATEGORY-POWER", Shape::kOneOf, 1, 0, false, kPowerCategories, &ClubFacts::category_power, nullptr},
    {"CLUB", Shape::kText, 1, 60, false, nullptr, &ClubFacts::club, nullptr},
    {"NAME", Shape::kText, 1, 60, false, nullptr, &ClubFacts::name, nullptr},
    {"ADDRESS", Shape::kText, 6, 45, false, nullptr, nullptr, &ClubFacts::address},
    {"EMAIL", Shape::kEmail, 1, 60, true, nullptr, &ClubFacts::email, nullptr},
    {"OPERATORS", Shape::kCalls, 10, 64, false, nullptr, nullptr, &ClubFacts::operators},
    {"SOAPBOX", Shape::kText, 50, 64, false, nullptr, nullptr, &ClubFacts::soapbox},
    {"BONUS", Shape::kBonus, 30, 59, false, nullptr, nullptr, nullptr},
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

constexpr size_t kNoKey = kKeyCount;

// One line of the file or one --set, in the order given; a line that is
// not a key and value keeps its error there, so every error is told in the
// order of the lines.
struct Entry {
  size_t key;         // into kKeys; kNoKey with an error
  std::string value;  // without surrounding blanks
  std::string where;  // "vorak.club: line 3" or "--set CLUB"
  std::string error;  // what is wrong with the line itself
};

// ASCII letters in upper case; other bytes as they are.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Without the blanks at either end.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The first byte that is not plain printable ASCII, as text; empty when none.
std::string unprintable(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) continue;
    char shown[48];
    std::snprintf(shown, sizeof shown, "byte 0x%02X%s is not plain printable ASCII", c, c == '\t' ? " (a tab)" : "");
    return shown;
  }
  return "";
}

// "CATEGORY-OPERATOR ... BONUS", for the message of an unknown key.
std::string key_names() {
  std::string names;
  for (const KeyRule& rule : kKeys) names += std::string(names.empty() ? "" : " ") + rule.name;
  return names;
}

// "A, B or C".
std::string list_text(const char* const* allowed) {
  std::string text;
  for (const char* const* v = allowed; *v != nullptr; ++v) {
    if (!text.empty()) text += v[1] == nullptr ? " or " : ", ";
    text += *v;
  }
  return text;
}

// A line that is no key and value, with what is wrong with it.
Entry bad_entry(const std::string& where, const std::string& error) { return {kNoKey, "", where, error}; }

// The entry of a key and value; an unknown key is an error.
Entry make_entry(const std::string& key_text, const std::string& value, const std::string& where) {
  const std::string key = upper(trimmed(key_text));
  for (size_t k = 0; k < kKeyCount; ++k)
    if (key == kKeys[k].name) return {k, trimmed(value), where, ""};
  return bad_entry(where, where + ": unknown key " + (key.empty() ? "(none)" : key) + "; the keys are " + key_names());
}

// The lines of the club file as entries; comments and blank lines are passed over.
void read_file_entries(const std::string& text, const std::string& name, std::vector<Entry>& entries) {
  if (text.size() > kClubFileMostBytes) {
    entries.push_back(
        bad_entry(name, name + ": more than " + std::to_string(kClubFileMostBytes) + " bytes; not a club file"));
    return;
  }
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a file written on DOS
    const std::string where = name + ": line " + std::to_string(number);
    if (const std::string bad = unprintable(line); !bad.empty()) {
      entries.push_back(bad_entry(where, where + ": " + bad));
      continue;
    }
    if (line.size() > kLongestLine) {
      entries.push_back(bad_entry(where, where + ": longer than " + std::to_string(kLongestLine) + " characters"));
      continue;
    }
    const std::string content = trimmed(line);
    if (content.empty() || content[0] == '#') continue;
    const size_t colon = content.find(':');
    if (colon == std::string::npos) {
      entries.push_back(bad_entry(where, where + ": not a line of KEY: value"));
      continue;
    }
    entries.push_back(make_entry(content.substr(0, colon), content.substr(colon + 1), where));
  }
}

// Each "KEY=VALUE" of the command line as an entry.
void read_setting_entries(const std::vector<std::string>& settings, std::vector<Entry>& entries) {
  for (const std::string& setting : settings) {
    if (const std::string bad = unprintable(setting); !bad.empty()) {
      entries.push_back(bad_entry("--set", "--set: " + bad));
      continue;
    }
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) {
      entries.push_back(bad_entry("--set " + setting, "--set " + setting + ": not KEY=VALUE"));
      continue;
    }
    const std::string key = upper(trimmed(setting.substr(0, equals)));
    entries.push_back(make_entry(key, setting.substr(equals + 1), "--set " + key));
  }
}

// A call as the log holds one: 3 to 10 of letters, digits and '/', with a
// letter and a digit among them.
bool is_call(const std::string& call) {
  if (call.size() < 3 || call.size() > 10) return false;
  bool letter = false, digit = false;
  for (char c : call) {
    letter = letter || (c >= 'A' && c <= 'Z');
    digit = digit || (c >= '0' && c <= '9');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) return false;
  }
  return letter && digit;
}

// name@host, no blank: what can be checked of an address without sending to it.
bool is_email(const std::string& text) {
  const size_t at = text.find('@');
  return at != std::string::npos && at > 0 && at + 1 < text.size() && text.find('@', at + 1) == std::string::npos &&
         text.find(' ') == std::string::npos;
}

// Takes one value of a key into the facts, or says why not.
void take_value(const KeyRule& rule, const Entry& e, ClubFacts& facts, std::vector<std::string>& errors) {
  const std::string prefix = e.where + ": " + rule.name;
  switch (rule.shape) {
    case Shape::kOneOf: {
      const std::string value = upper(e.value);
      for (const char* const* v = rule.allowed; *v != nullptr; ++v) {
        if (value == *v) {
          facts.*rule.text = value;
          return;
        }
      }
      errors.push_back(prefix + " " + e.value + " is none of " + list_text(rule.allowed));
      return;
    }
    case Shape::kText:
      if (rule.text != nullptr)
        facts.*rule.text = e.value;
      else
        (facts.*rule.lines).push_back(e.value);
      return;
    case Shape::kEmail:
      if (!is_email(e.value)) {
        errors.push_back(prefix + " " + e.value + " is no e-mail address");
        return;
      }
      facts.*rule.text = e.value;
      return;
    case Shape::kCalls: {
      size_t at = 0;
      while ((at = e.value.find_first_not_of(' ', at)) != std::string::npos) {
        size_t end = e.value.find(' ', at);
        if (end == std::string::npos) end = e.value.size();
        const std::string call = upper(e.value.substr(at, end - at));
        at = end;
        bool named = false;
        for (const std::string& known : facts.operators) named = named || known == call;
        if (!is_call(call))
          errors.push_back(prefix + ": " + call + " is no call");
        else if (named)
          errors.push_back(prefix + ": " + call + " is named twice");
        else
          facts.operators.push_back(call);
      }
      return;
    }
    case Shape::kBonus: {
      const size_t blank = e.value.find(' ');
      const std::string points = e.value.substr(0, blank);
      const std::string what = blank == std::string::npos ? "" : trimmed(e.value.substr(blank));
      bool number = !points.empty() && points.size() <= 4 && points[0] != '0';
      for (char c : points) number = number && c >= '0' && c <= '9';
      if (!number || what.empty()) {
        errors.push_back(prefix + " " + e.value +
                         ": points from 1 to 9999, then what they are for (BONUS: 100 emergency power)");
        return;
      }
      facts.bonuses.push_back({std::stoi(points), what});
      return;
    }
  }
}

// The facts of the entries in order; every value checked, every error told.
ClubFacts build_facts(const std::vector<Entry>& entries, std::vector<std::string>& errors) {
  ClubFacts facts;
  std::vector<size_t> given(kKeyCount, 0);
  std::vector<std::string> first_where(kKeyCount);
  for (const Entry& e : entries) {
    if (e.key == kNoKey) {
      errors.push_back(e.error);
      continue;
    }
    const KeyRule& rule = kKeys[e.key];
    if (++given[e.key] == 1) first_where[e.key] = e.where;
    if (rule.most_lines == 1 && given[e.key] > 1) {
      errors.push_back(e.where + ": " + rule.name + " given twice (first at " + first_where[e.key] + ")");
      continue;
    }
    if (given[e.key] > rule.most_lines) {
      errors.push_back(e.where + ": more than " + std::to_string(rule.most_lines) + " " + rule.name + " lines");
      continue;
    }
    if (e.value.empty()) {
      errors.push_back(e.where + ": " + rule.name + " has no value");
      continue;
    }
    if (rule.shape != Shape::kOneOf && e.value.size() > rule.longest) {
      errors.push_back(e.where + ": " + rule.name + " longer than " + std::to_string(rule.longest) + " characters");
      continue;
    }
    take_value(rule, e, facts, errors);
  }
  return facts;
}

}  // namespace

int64_t ClubFacts::bonus_points() const {
  int64_t total = 0;
  for (const Bonus& b : bonuses) total += b.points;
  return total;
}

ClubRead read_club(const std::optional<std::string>& file_text, const std::string& name,
                   const std::vector<std::string>& settings) {
  ClubRead read;
  std::vector<Entry> from_file, from_settings;
  if (file_text) read_file_entries(*file_text, name, from_file);
  read_setting_entries(settings, from_settings);
  // A key set on the command line replaces all of its lines in the file.
  std::vector<Entry> entries;
  for (const Entry& e : from_file) {
    bool replaced = false;
    for (const Entry& s : from_settings) replaced = replaced || (e.key != kNoKey && s.key == e.key);
    if (!replaced) entries.push_back(e);
  }
  entries.insert(entries.end(), from_settings.begin(), from_settings.end());
  read.facts = build_facts(entries, read.errors);
  return read;
}

std::vector<std::string> club_problems(const ClubFacts& facts, int power_multiplier, const std::string& name) {
  std::vector<std::string> problems;
  for (const KeyRule& rule : kKeys) {
    if (!rule.required || !(facts.*rule.text).empty()) continue;
    std::string what = rule.allowed != nullptr ? " (" + list_text(rule.allowed) + ")" : "";
    problems.push_back(std::string(rule.name) + what + " is missing: the Field Day log needs it; put it in " + name +
                       " or give --set " + rule.name + "=...");
  }
  const std::string& power = facts.category_power;
  if (power == "HIGH")
    problems.push_back("CATEGORY-POWER HIGH is more than 100 W PEP, which Field Day no longer allows: LOW");
  else if (power_multiplier == 5 && !power.empty() && power != "QRP")
    problems.push_back("CATEGORY-POWER " + power +
                       " does not fit this edition, which scores 5 W or less times 5: QRP, or the standard edition");
  return problems;
}

std::string power_category(const ClubFacts& facts, int power_multiplier) {
  if (!facts.category_power.empty()) return facts.category_power;
  return power_multiplier == 5 ? "QRP" : "LOW";
}
