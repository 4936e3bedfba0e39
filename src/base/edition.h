// What tells the two editions apart: a few texts, their columns and the
// power multiplier of the score.
#pragma once

#include <cstdint>

struct Edition {
  const char* program;       // executable name, "qvorak" or "vorak"
  const char* title;         // main screen row 1
  int16_t title_column;      // first column of the title
  int16_t left_rule_end;     // last column of the rule left of the title
  int16_t right_rule_start;  // first column of the rule right of the title
  const char* banner_name;   // opens the third line of the terms text
  const char* spaced_name;   // banner row 6
  int16_t spaced_column;
  int16_t extra_column;     // the further bright character on banner row 7
  int8_t power_multiplier;  // power multiplier of the score
};

extern const Edition kQrpEdition;
extern const Edition kStandardEdition;
