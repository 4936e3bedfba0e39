#include "domain/club/club_identity.h"

namespace {

bool name_character(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string change_id_text(const ChangeId& id) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 0; i < 16; ++i) text[15 - i] = kDigits[(id.instance >> (4 * i)) & 15];
  return text + '-' + std::to_string(id.counter);
}

bool parse_change_id(const std::string& text, ChangeId& id) {
  if (text.size() < 18 || text.size() > 27 || text[16] != '-') return false;
  uint64_t instance = 0;
  for (int i = 0; i < 16; ++i) {
    const int digit = hex_value(text[static_cast<size_t>(i)]);
    if (digit < 0) return false;
    instance = instance << 4 | static_cast<uint64_t>(digit);
  }
  if (text[17] == '0') return false;  // no leading zero, and no counter 0
  uint64_t counter = 0;
  for (size_t i = 17; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    counter = counter * 10 + static_cast<uint64_t>(text[i] - '0');
    if (counter > UINT32_MAX) return false;
  }
  if (instance == 0) return false;
  id = {instance, static_cast<uint32_t>(counter)};
  return true;
}

bool is_position_name(const std::string& name) {
  if (name.empty() || name.size() > kMostPositionName) return false;
  for (char c : name)
    if (!name_character(c)) return false;
  return true;
}

std::string position_name_from(const std::string& given) {
  std::string name;
  for (char c : given) name.push_back(upper(c));
  return is_position_name(name) ? name : std::string();
}

std::string position_name_from_host(const std::string& host) {
  std::string name;
  for (char c : host) {
    if (c == '.') break;
    const char u = c == '_' ? '-' : upper(c);
    if (!name_character(u)) return {};
    if (name.size() < kMostPositionName) name.push_back(u);
  }
  return is_position_name(name) ? name : std::string();
}
