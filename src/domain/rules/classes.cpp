#include "domain/rules/classes.h"

namespace {

// An ASCII digit (no locale).
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_valid_class(const std::string& text) {
  if (text.size() < 2 || text.size() > 3) return false;
  const size_t digits = text.size() - 1;  // all but the letter
  for (size_t i = 0; i < digits; ++i)
    if (!digit(text[i])) return false;
  if (text[0] == '0') return false;  // "0A" has no transmitter, "01A" is not how a class is sent
  const char letter = text.back();
  return letter >= 'A' && letter <= 'F';
}

std::string invalid_class_text(const std::string& text, CheckedField field) {
  return "Class " + text + " is no Field Day class: " + second_enter_hint(field);
}
