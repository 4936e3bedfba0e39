#include "domain/club/club_message_id.h"

namespace {

constexpr size_t kHashDigits = 16;

uint64_t rotate(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

struct SipState {
  uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = rotate(v1, 13);
    v1 ^= v0;
    v0 = rotate(v0, 32);
    v2 += v3;
    v3 = rotate(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotate(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotate(v1, 17);
    v1 ^= v2;
    v2 = rotate(v2, 32);
  }
  void absorb(uint64_t m) {
    v3 ^= m;
    round();
    round();
    v0 ^= m;
  }
};

}  // namespace

uint64_t keyed_hash(uint64_t key0, uint64_t key1, uint64_t word, uint32_t more) {
  SipState s{key0 ^ 0x736f6d6570736575ull, key1 ^ 0x646f72616e646f6dull, key0 ^ 0x6c7967656e657261ull,
             key1 ^ 0x7465646279746573ull};
  // The message is the 12 bytes of word and more, little-endian: one whole
  // word, then the last block with the length in its top byte.
  s.absorb(word);
  s.absorb(uint64_t{12} << 56 | more);
  s.v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::string change_message_id(const ChangeId& id, uint64_t key) {
  static const char kDigits[] = "0123456789abcdef";
  const uint64_t hash = keyed_hash(key, id.instance, id.instance, id.counter);
  std::string text = change_id_text(id) + '-';
  for (size_t i = 0; i < kHashDigits; ++i) text += kDigits[(hash >> (60 - 4 * i)) & 15];
  return text;
}

bool message_id_names(const std::string& message_id, const ChangeId& id) {
  const std::string identity = change_id_text(id);
  if (message_id == identity) return true;
  if (message_id.size() != identity.size() + 1 + kHashDigits) return false;
  if (message_id.compare(0, identity.size(), identity) != 0 || message_id[identity.size()] != '-') return false;
  return message_id.find_first_not_of("0123456789abcdef", identity.size() + 1) == std::string::npos;
}
