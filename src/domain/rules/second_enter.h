// The second Enter of the exchange fields: a text that its check refuses is
// not taken at the first Enter (row 25 says why), and an Enter on the same
// text right after takes it all the same, as a section created after the
// list was last brought up to date must be loggable.
#pragma once

#include <string>

// The fields whose texts are checked.
enum class CheckedField { kClass, kSection, kStationClass, kStationSection };

// What a second Enter does in the field, and that any other key edits: the
// end of the row-25 text of a refusal.
std::string second_enter_hint(CheckedField field);

class SecondEnter {
 public:
  // Whether an Enter with `text` in `field` goes on: true when the text
  // passes its check, or when it is the text refused at the Enter before in
  // the same field. A refused text is remembered for the next Enter.
  bool take(CheckedField field, const std::string& text, bool passes);
  // Forgets the refused text: the contact was logged or given up, or the
  // command ended.
  void forget();
  // True while a refused text waits for its second Enter.
  bool waiting() const { return waiting_; }

 private:
  bool waiting_ = false;
  CheckedField field_ = CheckedField::kClass;
  std::string text_;
};
