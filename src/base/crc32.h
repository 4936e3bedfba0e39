// The CRC-32 of the journal's records and of the log a journal follows
// (the polynomial of zip and PNG).
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t crc32_of(const uint8_t* data, size_t size);
