// Little-endian bytes in and out for the club log's messages and files: a
// writer that appends, and a reader that never reads past its end (a read
// past the end gives zeros and marks the reader failed, so one check at the
// end of a decode catches every short input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/crc32.h"

class ByteWriter {
 public:
  void u8(uint8_t value) { bytes_.push_back(value); }
  void u16(uint16_t value) { put(value, 2); }
  void u32(uint32_t value) { put(value, 4); }
  void u64(uint64_t value) { put(value, 8); }
  void raw(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
  void raw(const std::vector<uint8_t>& data) { raw(data.data(), data.size()); }
  // A text of at most 255 bytes, after its length.
  void short_text(const std::string& text) {
    u8(static_cast<uint8_t>(text.size()));
    raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  void put(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t u8() { return static_cast<uint8_t>(get(1)); }
  uint16_t u16() { return static_cast<uint16_t>(get(2)); }
  uint32_t u32() { return static_cast<uint32_t>(get(4)); }
  uint64_t u64() { return get(8); }
  // `size` bytes in place, or null (and failed) when fewer are left.
  const uint8_t* take(size_t size) {
    if (!ok_ || size > size_ - at_) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* here = data_ + at_;
    at_ += size;
    return here;
  }
  // A text after its one-byte length.
  std::string short_text() {
    const size_t size = u8();
    const uint8_t* text = take(size);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
  }
  size_t left() const { return ok_ ? size_ - at_ : 0; }
  size_t offset() const { return at_; }
  bool ok() const { return ok_; }
  // Whether every read so far fitted and nothing is left over.
  bool ended() const { return ok_ && at_ == size_; }

 private:
  uint64_t get(int size) {
    const uint8_t* bytes = take(static_cast<size_t>(size));
    uint64_t value = 0;
    if (bytes != nullptr)
      for (int i = 0; i < size; ++i) value |= uint64_t{bytes[i]} << (8 * i);
    return value;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

// CRC-32 (the polynomial of zip and of the log's journal).
inline uint32_t club_crc32(const uint8_t* data, size_t size) { return crc32_of(data, size); }
inline uint32_t club_crc32(const std::vector<uint8_t>& bytes) { return crc32_of(bytes.data(), bytes.size()); }
