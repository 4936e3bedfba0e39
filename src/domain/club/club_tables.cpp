#include "domain/club/club_tables.h"

namespace {

template <int Count>
int index_in(const char (&table)[Count][4], const std::string& name) {
  for (int i = 0; i < Count; ++i)
    if (name == table[i]) return i;
  return -1;
}

}  // namespace

int club_band_index(const std::string& name) { return index_in(kBandNames, name); }

int club_mode_index(const std::string& name) { return index_in(kModeNames, name); }
