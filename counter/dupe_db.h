// TORV.DUP, the dupe database beside TORV.DAT: the dupe keys of the
// echomail messages counted lately and the packets already counted, each
// with the day it was last met.
//
// The file, all integers little-endian:
//
//   offset  width  field
//        0      8  magic "TORVDUP" and 0x1A
//        8      4  format version, 1
//       12      4  number of day groups G
//       16      4  number of packet entries P
//       20      4  CRC-32 of bytes 0 to 19 followed by the bytes from 24 on
//       24    var  G day groups, then P packet entries, then nothing
//
// A day group, the message keys last met on one day:
//
//        0      4  day (DayNumber)
//        4      4  number of keys N, at least 1
//        8     4N  the keys, ascending
//
// A packet entry:
//
//        0      4  day last met (DayNumber)
//        4      4  CRC-32 of the packet's bytes
//        8      8  size of the packet in bytes
//       16      2  length L of the name
//       18      L  the name
//
// Save writes the groups by ascending day and the packets by day, name,
// size and CRC, so equal contents give equal files. A packet is known by its
// file name without the directory, upper-cased, with its size and CRC-32:
// the same packet is recognised however the inbound directory was named
// and wherever the tosser moved a packet it kept (DOS names have no case).
// A name ending in ".TOS" is taken as the same name ending in ".PKT": hpt
// hands a packet to its per-packet hook renamed so. A packet inside a
// bundle is known the same way, by the last part of its entry's name, so
// that one counted from the bundle is met again when a hook hands it over
// alone.
#ifndef TORV_COUNTER_DUPE_DB_H_
#define TORV_COUNTER_DUPE_DB_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/database/calendar.h"
#include "common/host/platform.h"
#include "common/host/status.h"

namespace torv {

// The database and the scratch file it is saved through, in the TORV_PATH
// directory.
inline constexpr std::string_view kDupeDbName = "TORV.DUP";
inline constexpr std::string_view kDupeDbScratchName = "TORV.DU#";

// File layout.
inline constexpr std::string_view kDupeDbMagic("TORVDUP\x1A", 8);
inline constexpr std::uint32_t kDupeDbVersion = 1;
inline constexpr std::size_t kDupeDbVersionOffset = 8;
inline constexpr std::size_t kDupeDbGroupCountOffset = 12;
inline constexpr std::size_t kDupeDbPacketCountOffset = 16;
inline constexpr std::size_t kDupeDbCrcOffset = 20;
inline constexpr std::size_t kDupeDbHeaderSize = 24;
inline constexpr std::size_t kDayGroupHeaderSize = 8;
inline constexpr std::size_t kPacketEntryFixedSize = 18;

// A packet as the database knows it.
struct PacketIdentity {
  std::string name;  // without the directory, upper-cased
  std::uint64_t size = 0;
  std::uint32_t crc = 0;

  bool operator==(const PacketIdentity&) const = default;
};

// The identity of the packet file at `path` (the last part after "/" or
// "\", upper-cased, ".TOS" at its end taken as ".PKT", at most its first
// 255 bytes, as no host has longer file names), of `size` bytes whose
// CRC-32 is `crc`.
PacketIdentity IdentifyPacket(std::string_view path, std::uint64_t size,
                              std::uint32_t crc);

class DupeDatabase {
 public:
  // Reads the database at `path`. A missing file gives an empty database.
  // A file that is not a well-formed TORV.DUP gives kDosReadFault with the
  // path, and *problem (when given) says what is wrong; *db is then empty.
  // Other failures come back as the file system reports them.
  static Status Load(FileSystem& files, const std::string& path,
                     DupeDatabase* db, std::string* problem = nullptr);
  // Writes the database to `scratch_path`, flushes it to the disk and puts
  // it in the place of `path` in one step. On any failure `path` keeps what
  // it held and the scratch file is deleted (as far as that still works).
  Status Save(FileSystem& files, const std::string& path,
              const std::string& scratch_path) const;

  // The file image, and back. Decode is false (with *problem set and *db
  // empty) for bytes that are not a well-formed TORV.DUP.
  std::string Encode() const;
  static bool Decode(std::string_view bytes, DupeDatabase* db,
                     std::string* problem);

  bool HasKey(std::uint32_t key) const { return keys_.contains(key); }
  // Remembers the key as met on `day` (a known key keeps the later of its
  // day and `day`). True when the key was not known.
  bool AddKey(std::uint32_t key, DayNumber day);

  bool HasPacket(const PacketIdentity& packet) const {
    return packets_.contains(packet);
  }
  // The same for a packet.
  bool AddPacket(const PacketIdentity& packet, DayNumber day);

  // Forgets every key and packet last met more than dupe_days days before
  // today: one met on day D is still known on D + dupe_days. An entry met
  // after today (the clock was set back) is taken as met today, so that it
  // ages from now on. A negative dupe_days counts as 0.
  void Expire(DayNumber today, int dupe_days);

  std::size_t key_count() const { return keys_.size(); }
  std::size_t packet_count() const { return packets_.size(); }

  bool operator==(const DupeDatabase&) const = default;

 private:
  struct PacketHash {
    std::size_t operator()(const PacketIdentity& packet) const;
  };

  std::unordered_map<std::uint32_t, DayNumber> keys_;
  std::unordered_map<PacketIdentity, DayNumber, PacketHash> packets_;
};

}  // namespace torv

#endif  // TORV_COUNTER_DUPE_DB_H_
