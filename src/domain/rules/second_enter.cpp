#include "domain/rules/second_enter.h"

std::string second_enter_hint(CheckedField field) {
  const bool contact = field == CheckedField::kClass || field == CheckedField::kSection;
  // A contact's text is logged with it; the station's own is kept in its field.
  return contact ? "Enter again logs it, any other key edits" : "Enter again keeps it, any other key edits";
}

bool SecondEnter::take(CheckedField field, const std::string& text, bool passes) {
  if (passes || (waiting_ && field == field_ && text == text_)) {
    forget();
    return true;
  }
  waiting_ = true;
  field_ = field;
  text_ = text;
  return false;
}

void SecondEnter::forget() {
  waiting_ = false;
  text_.clear();
}
