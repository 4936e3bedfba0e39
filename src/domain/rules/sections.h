// The sections a Field Day station may send: the ARRL and RAC sections and
// "DX", kept in one table so that a new list is brought in at one place.
#pragma once

#include <cstddef>
#include <string>

#include "domain/rules/second_enter.h"

// The table, in alphabetical order, and its size.
extern const char* const kSections[];
extern const size_t kSectionCount;

// True when `text` is a section of the table exactly as the log keeps it:
// upper case, no blanks. " CT", "ct" and "" are not.
bool is_known_section(const std::string& text);

// What row 25 says of an Enter on a section of no list in `field` (the
// contact's or the station's own), in a few words.
std::string unknown_section_text(const std::string& text, CheckedField field);
