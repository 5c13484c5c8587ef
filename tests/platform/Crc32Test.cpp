/*
 * Checks platform::Crc32 against the standard check value and against zlib's crc32_z across many
 * lengths, start alignments, running start values and a long buffer.
 */
#include "platform/Crc32.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <zlib.h>

namespace {

// Wraps crc32_z so a size_t length and a 32-bit result match Crc32's signature.
std::uint32_t reference(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32_z(crc, data, static_cast<z_size_t>(size)));
}

} // namespace

TEST(Crc32, StandardCheckValue) {
    const char text[] = "123456789";
    // The standard CRC-32 check value for "123456789". A null pointer with size 0 returns the
    // start value 0.
    EXPECT_EQ(platform::Crc32(0, reinterpret_cast<const std::uint8_t*>(text), 9), 0xCBF43926u);
    EXPECT_EQ(platform::Crc32(0, nullptr, 0), 0u);
}

// Every length up to past a few folds, at every alignment, from a fresh start and continuing a
// running CRC, against zlib's table; and one long buffer.
TEST(Crc32, SameAsZlibForEveryLengthAndAlignment) {
    std::mt19937 random(20261214);
    std::vector<std::uint8_t> bytes(1 << 20);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    int differ = 0;
    // Offsets 0 to 15 shift the start through each alignment up to 16 bytes.
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t size = 0; size <= 600; ++size) {
            const std::uint8_t* data = bytes.data() + offset;
            differ += platform::Crc32(0, data, size) != reference(0, data, size);
            // A nonzero start value, the CRC of the 37 bytes after the slice, tests continuing a
            // running CRC.
            const std::uint32_t running = reference(0, data + size, 37);
            differ += platform::Crc32(running, data, size) != reference(running, data, size);
        }
    }
    EXPECT_EQ(differ, 0);
    // Starts at offset 3, so the long buffer begins misaligned.
    EXPECT_EQ(platform::Crc32(0, bytes.data() + 3, bytes.size() - 3), reference(0, bytes.data() + 3, bytes.size() - 3));
    std::vector<std::uint8_t> zeros(4096, 0);
    std::vector<std::uint8_t> ones(4096, 0xFF);
    EXPECT_EQ(platform::Crc32(0, zeros.data(), zeros.size()), reference(0, zeros.data(), zeros.size()));
    EXPECT_EQ(platform::Crc32(0xFFFFFFFFu, ones.data(), ones.size()), reference(0xFFFFFFFFu, ones.data(), ones.size()));
}
