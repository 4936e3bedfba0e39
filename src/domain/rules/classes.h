// The Field Day class: how many transmitters, then the kind of station.
#pragma once

#include <string>

#include "domain/rules/second_enter.h"

// True for a number of transmitters from 1 to 99, written without a leading
// zero, and one letter A to F in upper case: "1A", "12E", "99F". The blank
// key's "599" is a signal report, not a class.
bool is_valid_class(const std::string& text);

// What row 25 says of an Enter on a text that is no Field Day class in
// `field` (the contact's or the station's own).
std::string invalid_class_text(const std::string& text, CheckedField field);
