// TORV.DUP: the file's exact bytes, keys and packets with their days,
// expiry, damaged files, and saving that never leaves a half-written file.
#include "counter/dupe_db.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/host/posix_platform.h"
#include "counter/crc32.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

using ::torv::testing::FaultyFileSystem;
using ::torv::testing::FsOp;
using ::torv::testing::TempDir;

// Little-endian bytes written independently of the code under test.
std::string Le(std::uint64_t value, int width) {
  // Byte i is the value shifted right by 8 * i, so Le(0x100000000, 8) gives 00 00 00 00 01 00 00
  // 00. The width may be at most 8, as a shift by 64 bits or more is undefined.
  std::string bytes;
  for (int i = 0; i < width; ++i) {
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// A file of the given body and header fields, with its checksum over both.
std::string FileWith(const std::string& body, std::uint32_t groups,
                     std::uint32_t packets, std::uint32_t version = 1) {
  // Magic, version and the two counts take 8 + 4 + 4 + 4 = 20 bytes. With the checksum after them
  // the header is 24 bytes, which is why offsets in the expected problems start at 24.
  const std::string fields = std::string("TORVDUP\x1A", 8) + Le(version, 4) +
                             Le(groups, 4) + Le(packets, 4);
  // The checksum covers what stands before and after it but not its own four bytes, so it is taken
  // over the two parts joined.
  return fields + Le(Crc32(fields + body), 4) + body;
}

DupeDatabase Sample() {
  // Entries go in out of order, so the encoder has to sort them. 0x33333333 is the largest key but
  // has the earliest day, which shows that the day ranks before the key.
  DupeDatabase db;
  db.AddKey(0x22222222, 143000);
  db.AddKey(0x11111111, 143000);
  db.AddKey(0x33333333, 142999);
  db.AddPacket(IdentifyPacket("/var/spool/in/0000abcd.pkt", 1234, 0xCAFEBABE),
               143000);
  // A size of 0x100000000 needs more than 32 bits, so it would be lost if the size field were
  // narrower than eight bytes.
  db.AddPacket(IdentifyPacket("IN\\B.PKT", 0x100000000, 7), 142998);
  return db;
}

// The layout documented in dupe_db.h, byte by byte.
std::string SampleBytes() {
  // A group is its day, its key count and then the keys. A packet entry is day, CRC, size, name
  // length and name, so CRC and size stand the other way round than in the arguments of
  // IdentifyPacket.
  const std::string body =
      // Day groups by ascending day, keys ascending.
      Le(142999, 4) + Le(1, 4) + Le(0x33333333, 4) +  //
      Le(143000, 4) + Le(2, 4) + Le(0x11111111, 4) + Le(0x22222222, 4) +
      // Packets by day.
      Le(142998, 4) + Le(7, 4) + Le(0x100000000, 8) + Le(5, 2) + "B.PKT" +
      Le(143000, 4) + Le(0xCAFEBABE, 4) + Le(1234, 8) + Le(12, 2) +
      "0000ABCD.PKT";
  // The first count is of day groups, not keys: three keys on two days make 2.
  return FileWith(body, 2, 2);
}

TEST(DupeDatabaseTest, EncodesTheDocumentedLayout) {
  const std::string bytes = Sample().Encode();
  EXPECT_EQ(bytes, SampleBytes());

  DupeDatabase decoded;
  std::string problem;
  ASSERT_TRUE(DupeDatabase::Decode(bytes, &decoded, &problem)) << problem;
  EXPECT_EQ(decoded, Sample());
  // An empty database still encodes to a full 24-byte header, with both counts zero and a valid
  // checksum.
  EXPECT_EQ(DupeDatabase().Encode(), FileWith("", 0, 0));
}

TEST(DupeDatabaseTest, PacketsAreKnownByBareNameWithoutCase) {
  const PacketIdentity id = IdentifyPacket("/in/0000abcd.pkt", 10, 5);
  EXPECT_EQ(id.name, "0000ABCD.PKT");
  EXPECT_EQ(IdentifyPacket("C:\\FIDO\\IN\\0000AbCd.PKT", 10, 5), id);
  EXPECT_EQ(IdentifyPacket("0000ABCD.PKT", 10, 5), id);
  EXPECT_EQ(IdentifyPacket(std::string(300, 'n'), 1, 1).name.size(), 255u);

  DupeDatabase db;
  EXPECT_TRUE(db.AddPacket(id, 100));
  // Directory and case differ but the identity is the same, so the add reports a known packet and
  // the count below stays at 1.
  EXPECT_FALSE(db.AddPacket(IdentifyPacket("other/0000ABCD.pkt", 10, 5), 100));
  EXPECT_TRUE(db.HasPacket(id));
  // The next three lookups change one part each, size, CRC and name, since a packet is known only
  // when all three agree.
  EXPECT_FALSE(db.HasPacket(IdentifyPacket("/in/0000abcd.pkt", 11, 5)));
  EXPECT_FALSE(db.HasPacket(IdentifyPacket("/in/0000abcd.pkt", 10, 6)));
  EXPECT_FALSE(db.HasPacket(IdentifyPacket("/in/0000abce.pkt", 10, 5)));
  EXPECT_EQ(db.packet_count(), 1u);
}

// hpt hands a packet to its per-packet hook renamed to *.tos: the same
// packet as the *.pkt counted before. Only a whole ".tos" extension is.
TEST(DupeDatabaseTest, HandedOverTosNamesAreThePacketNames) {
  // The last four rows keep their extension: ".tos" has nothing before the dot, two have more text
  // after "tos", and one has no dot at all.
  const struct {
    const char* name;
    const char* known_as;
  } cases[] = {
      {"/var/spool/in/0000abcd.tos", "0000ABCD.PKT"},
      {"C:\\IN\\0000ABCD.TOS", "0000ABCD.PKT"},
      {"0000abcd.Tos", "0000ABCD.PKT"},
      {"0000abcd.pkt", "0000ABCD.PKT"},
      {".tos", ".TOS"},
      {"0000abcd.tos.bad", "0000ABCD.TOS.BAD"},
      {"0000abcd.tosx", "0000ABCD.TOSX"},
      {"0000abcdtos", "0000ABCDTOS"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IdentifyPacket(c.name, 10, 5).name, c.known_as) << c.name;
  }
  DupeDatabase db;
  db.AddPacket(IdentifyPacket("in/0000abcd.pkt", 10, 5), 100);
  EXPECT_TRUE(db.HasPacket(IdentifyPacket("/tmp/hook/0000ABCD.tos", 10, 5)));
  // The renamed file matches by name, but a size of 11 instead of 10 still makes it another
  // packet.
  EXPECT_FALSE(db.HasPacket(IdentifyPacket("0000abcd.tos", 11, 5)));
  // Cut to 255 bytes like any other name.
  const std::string base(300, 'n');
  // Both names are 304 bytes long and their first 255 all come from the base, so the extension is
  // cut away and the identities are equal.
  EXPECT_EQ(IdentifyPacket(base + ".tos", 1, 1),
            IdentifyPacket(base + ".pkt", 1, 1));
}

// A key or packet met again is remembered with the later day, so one that
// keeps coming back (a packet the tosser keeps) is never forgotten.
TEST(DupeDatabaseTest, MeetingAnEntryAgainKeepsTheLaterDay) {
  DupeDatabase db;
  const PacketIdentity packet = IdentifyPacket("A.PKT", 1, 2);
  EXPECT_TRUE(db.AddKey(42, 100));
  EXPECT_TRUE(db.AddPacket(packet, 100));
  // False means only that the key was known already; its day still moves from 100 to 105.
  EXPECT_FALSE(db.AddKey(42, 105));
  EXPECT_FALSE(db.AddPacket(packet, 105));
  // An earlier day must not replace a later one. Had 103 been stored, the expiry at day 112 would
  // drop the entry, as 112 - 7 = 105.
  EXPECT_FALSE(db.AddKey(42, 103));
  EXPECT_FALSE(db.AddPacket(packet, 103));
  db.Expire(112, 7);
  EXPECT_TRUE(db.HasKey(42));
  EXPECT_TRUE(db.HasPacket(packet));
  // Now the oldest day kept is 113 - 7 = 106, so entries last met on day 105 go.
  db.Expire(113, 7);
  EXPECT_FALSE(db.HasKey(42));
  EXPECT_FALSE(db.HasPacket(packet));
}

TEST(DupeDatabaseTest, ExpireDropsWhatIsOlderThanTheDupeDays) {
  const DayNumber today = 143000;
  // An entry exactly dupe_days old is kept and one a day older is dropped: with 7 days, 142993
  // stays and 142992 goes. A negative count acts like 0 and keeps today's entries. An entry with
  // kNoDate expires like an old one.
  const struct {
    int dupe_days;
    DayNumber day;
    bool kept;
  } cases[] = {
      {7, today, true},          {7, today - 7, true},
      {7, today - 8, false},     {0, today, true},
      {0, today - 1, false},     {-3, today, true},
      {-3, today - 1, false},    {365, today - 365, true},
      {365, today - 366, false}, {7, kNoDate, false},
  };
  for (const auto& c : cases) {
    DupeDatabase db;
    const PacketIdentity packet = IdentifyPacket("A.PKT", 1, 2);
    db.AddKey(1, c.day);
    db.AddPacket(packet, c.day);
    db.Expire(today, c.dupe_days);
    EXPECT_EQ(db.HasKey(1), c.kept) << c.dupe_days << " " << c.day;
    EXPECT_EQ(db.HasPacket(packet), c.kept) << c.dupe_days << " " << c.day;
  }
}

// An entry from a day after today (the clock was set back) ages from today
// on, rather than staying until the clock catches up.
TEST(DupeDatabaseTest, EntriesFromTheFutureAgeFromToday) {
  DupeDatabase db;
  db.AddKey(1, 200000);
  db.AddPacket(IdentifyPacket("A.PKT", 1, 2), 200000);
  db.Expire(100000, 7);
  DupeDatabase expected;
  expected.AddKey(1, 100000);
  expected.AddPacket(IdentifyPacket("A.PKT", 1, 2), 100000);
  // The encoded bytes hold the days, so this comparison shows that 200000 was really rewritten to
  // 100000 and not merely kept.
  EXPECT_EQ(db.Encode(), expected.Encode());
  // The oldest day kept is 100008 - 7 = 100001, one past the day the entries were moved to.
  db.Expire(100008, 7);
  EXPECT_EQ(db.key_count() + db.packet_count(), 0u);
}

TEST(DupeDatabaseTest, EveryCutAndEveryChangedByteIsDamage) {
  const std::string bytes = SampleBytes();
  std::string problem;
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    // The database starts out filled, so finding it empty afterwards proves that a failed decode
    // clears its target instead of leaving old entries.
    DupeDatabase db = Sample();
    EXPECT_FALSE(DupeDatabase::Decode(bytes.substr(0, size), &db, &problem))
        << "size " << size;
    EXPECT_EQ(db, DupeDatabase()) << "size " << size;
  }
  // CRC-32 detects every single-bit change, and a flipped bit in the stored checksum no longer
  // matches the contents either, so no position may decode.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = bytes;
      changed[i] = static_cast<char>(changed[i] ^ (1 << bit));
      DupeDatabase db;
      EXPECT_FALSE(DupeDatabase::Decode(changed, &db, &problem))
          << "byte " << i << " bit " << bit;
    }
  }
}

TEST(DupeDatabaseTest, DamageIsNamed) {
  // One packet entry of 22 bytes: 18 fixed ones (day 1, CRC 2, size 3, name length 4) and a
  // four-byte name. Cutting it to 17 breaks the fixed part, cutting it to 21 breaks the name, and
  // a byte added after it lies at offset 24 + 22 = 46.
  const std::string packet = Le(1, 4) + Le(2, 4) + Le(3, 8) + Le(4, 2) + "A.PK";
  // FileWith computes a matching checksum, so its damaged bodies get past that check and reach the
  // parsing of entries. The row that patches the group count to 1 keeps the old checksum, and the
  // mismatch is what must be reported. The count 0x40000001 times four bytes is 0x100000004, which
  // wraps to 4 in 32 bits and would then seem to fit the single key present.
  const struct {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {std::string("TORVDUP\x1A", 8), "the header is cut short: 8 of 24 bytes"},
      {"TORVDAT" + FileWith("", 0, 0).substr(7),
       "not a dupe database (wrong magic)"},
      {FileWith("", 0, 0, 2), "unknown format version 2"},
      {FileWith("", 0, 0).substr(0, 20) + "\x01\x02\x03\x04",
       "the checksum does not match the contents"},
      {FileWith("", 0, 0).substr(0, 12) + Le(1, 4) +
           FileWith("", 0, 0).substr(16),
       "the checksum does not match the contents"},
      {FileWith(Le(5, 4) + Le(1, 3), 1, 0),
       "day group 1 at offset 24 is cut short"},
      {FileWith(Le(5, 4) + Le(0, 4), 1, 0),
       "day group 1 holds a wrong key count 0"},
      {FileWith(Le(5, 4) + Le(2, 4) + Le(9, 4), 1, 0),
       "day group 1 holds a wrong key count 2"},
      {FileWith(Le(5, 4) + Le(0x40000001, 4) + Le(9, 4), 1, 0),
       "day group 1 holds a wrong key count 1073741825"},
      {FileWith(packet.substr(0, 17), 0, 1),
       "packet entry 1 at offset 24 is cut short"},
      {FileWith(packet.substr(0, 21), 0, 1),
       "the name of packet entry 1 runs past the end"},
      {FileWith(packet + "x", 0, 1),
       "unexpected bytes after the last entry at offset 46"},
      {FileWith(packet, 0, 0),
       "unexpected bytes after the last entry at offset 24"},
  };
  for (const auto& c : cases) {
    DupeDatabase db;
    std::string problem;
    EXPECT_FALSE(DupeDatabase::Decode(c.bytes, &db, &problem));
    EXPECT_EQ(problem, c.problem);
  }
  // The same entry twice in a file is taken once, with its later day.
  DupeDatabase db;
  std::string problem;
  // Key 7 stands under day 9 and then day 8, and the packet under day 1 and then day 0. The later
  // day comes first in both, so simply letting the last entry win would fail here.
  ASSERT_TRUE(DupeDatabase::Decode(
      FileWith(Le(9, 4) + Le(1, 4) + Le(7, 4) + Le(8, 4) + Le(1, 4) + Le(7, 4) +
                   packet + packet.substr(4).insert(0, Le(0, 4)),
               2, 2),
      &db, &problem))
      << problem;
  DupeDatabase expected;
  expected.AddKey(7, 9);
  // The fields are name, size and CRC in that order, so the size 3 comes before the CRC 2.
  expected.AddPacket({"A.PK", 3, 2}, 1);
  EXPECT_EQ(db, expected);
}

TEST(DupeDatabaseTest, SavesAndLoadsThroughTheFileSystem) {
  TempDir dir;
  PosixFileSystem files(dir.path());
  const std::string path = "TORV.DUP";
  const std::string scratch = "TORV.DU#";

  DupeDatabase db = Sample();
  // Loading a missing file succeeds, empties the database and leaves this text alone, so a caller
  // can't tell it from an empty file by the status.
  std::string problem = "unchanged";
  ASSERT_TRUE(DupeDatabase::Load(files, path, &db, &problem).ok());
  EXPECT_EQ(db, DupeDatabase()) << "a missing file is an empty database";
  EXPECT_EQ(problem, "unchanged");

  ASSERT_TRUE(Sample().Save(files, path, scratch).ok());
  EXPECT_EQ(dir.Read("TORV.DUP"), SampleBytes());
  EXPECT_FALSE(dir.Exists("TORV.DU#"));
  ASSERT_TRUE(DupeDatabase::Load(files, path, &db, &problem).ok());
  EXPECT_EQ(db, Sample());

  // Found without regard to case, as DOS names are.
  std::filesystem::rename(dir.File("TORV.DUP"), dir.File("torv.dup"));
  ASSERT_TRUE(DupeDatabase::Load(files, path, &db, &problem).ok());
  // A successful status alone would not prove the file was found, since a missing one also loads
  // as OK but empty; the contents settle it.
  EXPECT_EQ(db, Sample());
}

TEST(DupeDatabaseTest, DamagedFileIsAReadFaultNotAnEmptyDatabase) {
  TempDir dir;
  PosixFileSystem files(dir.path());
  // Thirty bytes hold the whole 24-byte header and six of the body, so the header can be read and
  // the checksum is what fails.
  const std::string damaged = SampleBytes().substr(0, 30);
  dir.Write("TORV.DUP", damaged);
  DupeDatabase db = Sample();
  std::string problem;
  const Status status = DupeDatabase::Load(files, "TORV.DUP", &db, &problem);
  EXPECT_EQ(status.code(), kDosReadFault);
  EXPECT_EQ(status.file(), "TORV.DUP");
  EXPECT_EQ(problem, "the checksum does not match the contents");
  EXPECT_EQ(db, DupeDatabase());
  // Loading leaves the damaged file as it was, byte for byte.
  EXPECT_EQ(dir.Read("TORV.DUP"), damaged);
}

TEST(DupeDatabaseTest, LoadPassesFileSystemFailuresOn) {
  TempDir dir;
  PosixFileSystem real(dir.path());
  dir.Write("TORV.DUP", SampleBytes());
  // A failing close counts as well: even with the contents already read, its error is returned and
  // the database is left empty.
  for (FsOp op : {FsOp::kOpen, FsOp::kSize, FsOp::kRead, FsOp::kClose}) {
    FaultyFileSystem files(real);
    files.FailOn(op, 1, kDosAccessDenied);
    DupeDatabase db = Sample();
    const Status status = DupeDatabase::Load(files, "TORV.DUP", &db);
    EXPECT_EQ(status.code(), kDosAccessDenied) << static_cast<int>(op);
    EXPECT_EQ(db, DupeDatabase()) << static_cast<int>(op);
  }
}

// Whichever step of saving fails, the old file keeps its bytes, the
// failure comes back, and no scratch file is left behind.
TEST(DupeDatabaseTest, FailedSaveLeavesTheOldFileIntact) {
  TempDir dir;
  PosixFileSystem real(dir.path());
  // The old contents differ from Sample(), so a replaced file would show up in the byte
  // comparison.
  DupeDatabase old_db;
  old_db.AddKey(1, 100);
  ASSERT_TRUE(old_db.Save(real, "TORV.DUP", "TORV.DU#").ok());
  const std::string old_bytes = dir.Read("TORV.DUP");

  // A save without faults counts the calls of each operation, and the loops below then fail each
  // of those calls once.
  FaultyFileSystem counting(real);
  ASSERT_TRUE(Sample().Save(counting, "TORV.DUP", "TORV.DU#").ok());
  int steps = 0;
  for (FsOp op :
       {FsOp::kOpen, FsOp::kWrite, FsOp::kSync, FsOp::kClose, FsOp::kReplace}) {
    // Without this check, an operation that is not called would give an inner loop of no rounds
    // and pass untested.
    ASSERT_GT(counting.Count(op), 0) << static_cast<int>(op);
    for (int nth = 1; nth <= counting.Count(op); ++nth) {
      // The counting save has already replaced the file, so the old bytes are put back before each
      // attempt.
      dir.Write("TORV.DUP", old_bytes);
      FaultyFileSystem files(real);
      files.FailOn(op, nth, kDosWriteFault);
      const Status status = Sample().Save(files, "TORV.DUP", "TORV.DU#");
      EXPECT_EQ(status.code(), kDosWriteFault) << static_cast<int>(op);
      EXPECT_EQ(dir.Read("TORV.DUP"), old_bytes) << static_cast<int>(op);
      EXPECT_FALSE(dir.Exists("TORV.DU#")) << static_cast<int>(op);
      ++steps;
    }
  }
  EXPECT_GE(steps, 5);
}

}  // namespace
}  // namespace torv
