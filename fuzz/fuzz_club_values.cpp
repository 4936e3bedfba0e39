// The club's values of arbitrary bytes, as any client of the hub may put
// them: a station or a place is read only when it is one, and then written
// back as the very same bytes; a key names a position only when the name
// keys back to it.
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/club/club_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> value(data, data + size);
  if (const auto station = decode_club_station(value)) {
    if (encode_club_station(*station) != value) std::abort();
  }
  if (const auto place = decode_position_place(value)) {
    if (encode_position_place(*place) != value || value.size() > kMostClubValueBytes) std::abort();
  }
  const std::string key(value.begin(), value.end());
  if (const auto name = position_of_place_key(key)) {
    if (position_place_key(*name) != key) std::abort();
  }
  return 0;
}
