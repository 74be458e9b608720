// ARCmail bundles: the archives of packets that mailers leave in the
// inbound, known by their names and read in memory with libarchive.
//
// A bundle's name ends in a weekday and one more character, such as
// 0000FE01.MO0; its format is told by its content alone. ZIP, LHA, RAR
// (RAR 5 and the versions before it) and 7z are read, nothing else. The
// file entries whose names end in ".pkt" (any case) are its packets; the
// other entries are passed by unread. Entry names are never used as
// paths: of a name only its last part after "/" or "\" is kept.
#ifndef TORV_COUNTER_BUNDLE_H_
#define TORV_COUNTER_BUNDLE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torv {

// A packet inside a bundle that unpacks to more than this refuses the
// bundle. Counted on the bytes unpacked, whatever the archive claims.
inline constexpr std::uint64_t kMaxBundledPacketBytes = std::uint64_t{64} << 20;

// The packets of a bundle up to this many bytes in all are kept from the
// check to the counting; a larger bundle is unpacked a second time.
inline constexpr std::uint64_t kBundleKeepBytes = std::uint64_t{16} << 20;

// The last part of an entry's name after "/" or "\".
std::string_view EntryLeaf(std::string_view entry_name);

// An entry's name as the console and the log show it: the control bytes a
// remote system could put there shown as "?".
std::string ShownEntryName(std::string_view name);

struct BundledPacket {
  std::string_view name;   // EntryLeaf of the entry's name
  std::string_view bytes;  // valid during the call it is handed to
};

class BundleReader {
 public:
  explicit BundleReader(std::uint64_t max_packet_bytes = kMaxBundledPacketBytes,
                        std::uint64_t keep_bytes = kBundleKeepBytes)
      : max_packet_bytes_(max_packet_bytes), keep_bytes_(keep_bytes) {}

  // Reads the bundle held in `bundle` whole first: every entry's header,
  // every packet unpacked and checked. Only when all of it could be read
  // is each packet handed to `take`, in the order of the archive, and the
  // result true. Otherwise *problem says why (such as "not a ZIP, LHA, RAR
  // or 7z archive") and no packet was handed over. A bundle too large to
  // keep is unpacked a second time to hand its packets over; should memory
  // run out then, std::bad_alloc is thrown.
  bool Read(std::string_view bundle,
            const std::function<void(const BundledPacket&)>& take,
            std::string* problem);

  // The bytes unpacked by the last Read, both passes together.
  std::uint64_t unpacked_bytes() const { return unpacked_bytes_; }

 private:
  struct Kept {
    std::string name;
    std::string bytes;
  };
  class Pass;

  const std::uint64_t max_packet_bytes_;
  const std::uint64_t keep_bytes_;
  std::vector<Kept> kept_;
  std::string buffer_;  // the packet handed over in the second pass
  std::string piece_;   // each piece unpacked
  std::uint64_t unpacked_bytes_ = 0;
};

}  // namespace torv

#endif  // TORV_COUNTER_BUNDLE_H_
