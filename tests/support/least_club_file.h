// The least club file that a Cabrillo log takes: the two keys that the Field
// Day template requires, for tests whose folders the program made.
#pragma once

#include "support/temp_folder.h"

constexpr const char* kLeastClubFile = "CATEGORY-OPERATOR: SINGLE-OP\nEMAIL: fd@example.org\n";

inline void write_least_club_file(const TempFolder& folder) { folder.write_text("vorak.club", kLeastClubFile); }
