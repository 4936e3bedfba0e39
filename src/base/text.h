// Fixed-size NUL-terminated texts: copies that never run past a member.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Letters and digits of the fields are ASCII only: no byte from 128 up is
// one, whatever the locale.
inline bool is_letter(int byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
inline bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

// Copies text into a member of `size` bytes, cut to size - 1 characters.
inline void copy_text(char* member, size_t size, const char* text) {
  size_t length = strnlen(text, size - 1);
  std::memcpy(member, text, length);
  member[length] = '\0';
}

template <size_t Size>
inline void copy_text(char (&member)[Size], const char* text) {
  copy_text(member, Size, text);
}

// Writes text as a member of `size` bytes of a file record: up to size - 1
// characters, then zeros to the end of the member.
inline void put_text(uint8_t* out, const char* text, size_t size) {
  size_t length = strnlen(text, size - 1);
  std::memset(out, 0, size);
  std::memcpy(out, text, length);
}

// The text of a member: up to its NUL, never beyond the member.
inline std::string member_text(const char* member, size_t size) { return std::string(member, strnlen(member, size)); }
