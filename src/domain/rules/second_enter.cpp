#include "domain/rules/second_enter.h"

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
