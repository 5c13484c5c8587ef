#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The CRC-32 of PNG chunks and zlib (the reflected polynomial 0xEDB88320), continuing from `crc` as
// zlib's crc32 does (0 to start). Long buffers are folded with carry-less multiplication where the
// processor has it, some twenty times fewer instructions than the table; the result is the same.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

} // namespace platform
