// The ARRL divisions and the RAC's Canada, each with its sections: the same
// sections as the section check's table (sections.h), grouped the way a club
// reads a sections map. DX belongs to none.
#pragma once

#include <cstddef>

struct Division {
  const char* name;
  const char* const* sections;  // alphabetical
  size_t section_count;
};

extern const Division kDivisions[];
extern const size_t kDivisionCount;
