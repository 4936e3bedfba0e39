#include "commands/exchange_check.h"

#include <string>

#include "domain/rules/classes.h"
#include "domain/rules/sections.h"
#include "platform/console.h"
#include "screen/command_line.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "screen/status_line.h"

bool exchange_text_taken(State& s, CheckedField field, const char* text) {
  const bool is_class = field == CheckedField::kClass || field == CheckedField::kStationClass;
  const bool passes = is_class ? is_valid_class(text) : is_known_section(text);
  if (s.form.second_enter.take(field, text, passes)) return true;
  show_error_line(s.console, is_class ? invalid_class_text(text, field) : unknown_section_text(text, field));
  ring_bell(s.console);
  return false;
}

void forget_refused_text(State& s) {
  clear_refusal_line(s);
  s.form.second_enter.forget();
}

void clear_refusal_line(State& s) {
  if (s.form.second_enter.waiting()) restore_command_line(s);
}
