// CRC-32 as zip, PNG and FidoNet file transfers compute it: the reflected
// polynomial 0xEDB88320, register preset to 0xFFFFFFFF and inverted at the
// end. It identifies counted packets and makes the dupe keys of messages.
#ifndef TORV_COUNTER_CRC32_H_
#define TORV_COUNTER_CRC32_H_

#include <cstdint>
#include <string_view>

namespace torv {

// Continues a CRC-32 over more bytes. crc is a finished CRC-32 (0 for no
// bytes yet), so Crc32Update(Crc32Update(0, a), b) == Crc32(a + b).
std::uint32_t Crc32Update(std::uint32_t crc, std::string_view bytes);

inline std::uint32_t Crc32(std::string_view bytes) {
  return Crc32Update(0, bytes);
}

// The table-driven computation that runs on any processor. Crc32Update uses
// it too, for short inputs and where no faster one is available.
std::uint32_t Crc32UpdatePortable(std::uint32_t crc, std::string_view bytes);

// True when Crc32Update folds long inputs with carry-less multiplication
// (x86 PCLMULQDQ, detected at run time).
bool Crc32IsAccelerated();

}  // namespace torv

#endif  // TORV_COUNTER_CRC32_H_
