#include "platform/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DATROVIX_CRC_FOLDING 1
#endif

namespace platform {

namespace {

std::uint32_t byTable(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32_z(crc, data, static_cast<z_size_t>(size)));
}

#ifdef DATROVIX_CRC_FOLDING

// Folding by carry-less multiplication: four 128-bit lanes are folded 512 bits ahead at a time, then
// into one lane, which Barrett's reduction brings down to the 32-bit remainder. The constants are
// x^n mod P for the fold distances, bit-reflected and shifted left by one, and floor(x^64 / P).
constexpr long long kFold512Low = 0x154442bd4;  // x^(4*128+32)
constexpr long long kFold512High = 0x1c6e41596; // x^(4*128-32)
constexpr long long kFold128Low = 0x1751997d0;  // x^(128+32)
constexpr long long kFold128High = 0x0ccaa009e; // x^(128-32)
constexpr long long kFold64 = 0x163cd6124;      // x^64
constexpr long long kPolynomial = 0x1db710641;  // P, reflected
constexpr long long kQuotient = 0x1f7011641;    // floor(x^64 / P), reflected

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i lane, __m128i constants, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The register value (zlib's crc, inverted) after `size` bytes, size a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t byFolding(std::uint32_t value, const std::uint8_t* data,
                                                                  std::size_t size) {
    const __m128i by512 = _mm_set_epi64x(kFold512High, kFold512Low);
    const __m128i by128 = _mm_set_epi64x(kFold128High, kFold128Low);
    __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(value)));
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    data += 64;
    size -= 64;
    for (; size >= 64; data += 64, size -= 64) {
        x1 = fold(x1, by512, load(data));
        x2 = fold(x2, by512, load(data + 16));
        x3 = fold(x3, by512, load(data + 32));
        x4 = fold(x4, by512, load(data + 48));
    }
    x1 = fold(x1, by128, x2);
    x1 = fold(x1, by128, x3);
    x1 = fold(x1, by128, x4);
    for (; size >= 16; data += 16, size -= 16) {
        x1 = fold(x1, by128, load(data));
    }
    // 128 bits to 96, then to 64.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, by128, 0x10));
    const __m128i upper = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), _mm_set_epi64x(0, kFold64), 0x00), upper);
    // Barrett's reduction to 32 bits.
    const __m128i reduction = _mm_set_epi64x(kQuotient, kPolynomial);
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), reduction, 0x10), low32);
    t = _mm_clmulepi64_si128(t, reduction, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool canFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

} // namespace

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
#ifdef DATROVIX_CRC_FOLDING
    if (size >= 64 && canFold()) {
        const std::size_t folded = size & ~static_cast<std::size_t>(15);
        crc = ~byFolding(~crc, data, folded);
        data += folded;
        size -= folded;
    }
#endif
    return byTable(crc, data, size);
}

} // namespace platform
