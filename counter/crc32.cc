// CRC-32: slicing-by-8 tables for any processor, and on x86 the folding
// method of Intel's "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction" for long inputs, chosen at run time.
#include "counter/crc32.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TORV_CRC32_X86 1
#endif

namespace torv {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

using Crc32Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// tables[0] is the byte-at-a-time table; tables[k][b] is the CRC of byte b
// followed by k zero bytes, which lets eight bytes be folded in one step.
constexpr Crc32Tables MakeTables() {
  Crc32Tables tables{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t crc = b;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1u) ? (crc >> 1) ^ kPolynomial : crc >> 1;
    }
    tables[0][b] = crc;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t b = 0; b < 256; ++b) {
      const std::uint32_t prev = tables[k - 1][b];
      tables[k][b] = (prev >> 8) ^ tables[0][prev & 0xFFu];
    }
  }
  return tables;
}

constexpr Crc32Tables kTables = MakeTables();

inline std::uint32_t Load32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) |
         static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}

// Runs the register (not inverted at either end) over n bytes.
std::uint32_t UpdateTables(std::uint32_t reg, const unsigned char* p,
                           std::size_t n) {
  while (n >= 8) {
    const std::uint32_t one = Load32(p) ^ reg;
    const std::uint32_t two = Load32(p + 4);
    reg = kTables[7][one & 0xFFu] ^ kTables[6][(one >> 8) & 0xFFu] ^
          kTables[5][(one >> 16) & 0xFFu] ^ kTables[4][one >> 24] ^
          kTables[3][two & 0xFFu] ^ kTables[2][(two >> 8) & 0xFFu] ^
          kTables[1][(two >> 16) & 0xFFu] ^ kTables[0][two >> 24];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) {
    reg = (reg >> 8) ^ kTables[0][(reg ^ *p++) & 0xFFu];
  }
  return reg;
}

#ifdef TORV_CRC32_X86

// Below this length the tables are as fast as setting up the folding.
constexpr std::size_t kFoldMinimum = 128;

// The folding constants of the paper for the reflected CRC-32 polynomial:
// x^(4*128+32) mod P and x^(4*128-32) mod P for folding four 128-bit lanes,
// the same for one lane, x^64 mod P, and the Barrett pair P' and mu.
alignas(16) constexpr std::uint64_t kFold4[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr std::uint64_t kFold1[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) constexpr std::uint64_t kFold64[2] = {0x0163cd6124, 0};
alignas(16) constexpr std::uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i acc,
                                                             __m128i constants,
                                                             __m128i data) {
  const __m128i low = _mm_clmulepi64_si128(acc, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(acc, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), data);
}

// Runs the register over n bytes, n a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t UpdateFolding(
    std::uint32_t reg, const unsigned char* p, std::size_t n) {
  auto load = [](const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = load(p + 16);
  __m128i x3 = load(p + 32);
  __m128i x4 = load(p + 48);
  p += 64;
  n -= 64;

  // Four lanes in parallel, 64 bytes a step.
  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold4));
  while (n >= 64) {
    x1 = Fold(x1, k, load(p));
    x2 = Fold(x2, k, load(p + 16));
    x3 = Fold(x3, k, load(p + 32));
    x4 = Fold(x4, k, load(p + 48));
    p += 64;
    n -= 64;
  }

  // The four lanes into one, then the remaining 16-byte blocks.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold1));
  x1 = Fold(x1, k, x2);
  x1 = Fold(x1, k, x3);
  x1 = Fold(x1, k, x4);
  while (n >= 16) {
    x1 = Fold(x1, k, load(p));
    p += 16;
    n -= 16;
  }

  // 128 bits to 64.
  const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
  x2b = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, mask32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x00), x2b);

  // Barrett reduction to 32 bits.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
  x2b = _mm_and_si128(x1, mask32);
  x2b = _mm_clmulepi64_si128(x2b, k, 0x10);
  x2b = _mm_and_si128(x2b, mask32);
  x2b = _mm_clmulepi64_si128(x2b, k, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool DetectFolding() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

const bool kHaveFolding = DetectFolding();

#endif  // TORV_CRC32_X86

}  // namespace

std::uint32_t Crc32UpdatePortable(std::uint32_t crc, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  return ~UpdateTables(~crc, p, bytes.size());
}

std::uint32_t Crc32Update(std::uint32_t crc, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::uint32_t reg = ~crc;
#ifdef TORV_CRC32_X86
  if (kHaveFolding && n >= kFoldMinimum) {
    const std::size_t blocks = n & ~static_cast<std::size_t>(15);
    reg = UpdateFolding(reg, p, blocks);
    p += blocks;
    n -= blocks;
  }
#endif
  return ~UpdateTables(reg, p, n);
}

bool Crc32IsAccelerated() {
#ifdef TORV_CRC32_X86
  return kHaveFolding;
#else
  return false;
#endif
}

}  // namespace torv
