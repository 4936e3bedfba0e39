#include "base/crc32.h"

// Eight bytes a step (slicing by eight): the check of every delivery of the
// club log is on the path of a position joining a large club log.
uint32_t crc32_of(const uint8_t* data, size_t size) {
  static const auto kTables = [] {
    struct Tables {
      uint32_t slices[8][256];
    } tables{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      tables.slices[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (int s = 1; s < 8; ++s)
        tables.slices[s][i] = (tables.slices[s - 1][i] >> 8) ^ tables.slices[0][tables.slices[s - 1][i] & 0xFF];
    return tables;
  }();
  const auto& t = kTables.slices;
  uint32_t crc = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const uint32_t low = crc ^ (uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 | uint32_t{data[i + 2]} << 16 |
                                uint32_t{data[i + 3]} << 24);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][data[i + 4]] ^
          t[2][data[i + 5]] ^ t[1][data[i + 6]] ^ t[0][data[i + 7]];
  }
  for (; i < size; ++i) crc = t[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}
