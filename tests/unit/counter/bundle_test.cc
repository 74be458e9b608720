// ARCmail bundles: their names, the packets taken from archives that
// libarchive's writer builds in memory (and from LHA and RAR archives built
// here byte by byte), whole bundles refused, a packet that unpacks to too
// much refused without unpacking all of it, and nothing written to the
// disk.
#include "counter/bundle.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "counter/crc32.h"
#include "counter/inbound.h"
#include "tests/support/packets.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

using ::torv::testing::EchoMessage;
using ::torv::testing::PacketOf;
using ::torv::testing::TempDir;

// ---------------------------------------------------------------- builders

struct Entry {
  std::string name;
  std::string bytes;
  bool directory = false;
};

enum class Format { kZip, kSevenZip, kTar };

// Throws on a failure of the writer, so that a broken fixture is not taken
// for a refused bundle.
void CheckWriter(int result, archive* writer, const char* what) {
  if (result != ARCHIVE_OK) {
    const char* text = archive_error_string(writer);
    throw std::runtime_error(std::string(what) + ": " +
                             (text != nullptr ? text : "?"));
  }
}

// Builds an archive in memory. `options` are libarchive's writer options,
// such as "zip:compression=store".
class ArchiveWriter {
 public:
  ArchiveWriter(Format format, const char* options, std::size_t capacity)
      : writer_(archive_write_new()), buffer_(capacity, '\0') {
    switch (format) {
      case Format::kZip:
        archive_write_set_format_zip(writer_);
        break;
      case Format::kSevenZip:
        archive_write_set_format_7zip(writer_);
        break;
      case Format::kTar:
        archive_write_set_format_ustar(writer_);
        break;
    }
    if (options != nullptr) {
      CheckWriter(archive_write_set_options(writer_, options), writer_,
                  "options");
    }
    archive_write_set_bytes_in_last_block(writer_, 1);
    CheckWriter(archive_write_open_memory(writer_, buffer_.data(),
                                          buffer_.size(), &used_),
                writer_, "open");
  }
  ~ArchiveWriter() { archive_write_free(writer_); }
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // An entry of `size` bytes (written into its header), whose data the
  // following Write calls give; a folder has none.
  void Start(const std::string& name, std::uint64_t size, bool directory) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, directory ? 0755 : 0644);
    archive_entry_set_mtime(entry, 724518429, 0);
    if (!directory) {
      archive_entry_set_size(entry, static_cast<la_int64_t>(size));
    }
    const int result = archive_write_header(writer_, entry);
    archive_entry_free(entry);
    CheckWriter(result, writer_, "header");
  }
  void Write(std::string_view bytes) {
    if (archive_write_data(writer_, bytes.data(), bytes.size()) !=
        static_cast<la_ssize_t>(bytes.size())) {
      CheckWriter(ARCHIVE_FATAL, writer_, "data");
    }
  }
  std::string Finish() {
    CheckWriter(archive_write_close(writer_), writer_, "close");
    return buffer_.substr(0, used_);
  }

 private:
  archive* writer_;
  std::string buffer_;
  std::size_t used_ = 0;
};

std::string ArchiveOf(Format format, const char* options,
                      const std::vector<Entry>& entries) {
  std::size_t capacity = 1 << 16;
  for (const Entry& entry : entries) {
    capacity += entry.name.size() + entry.bytes.size() + 1024;
  }
  ArchiveWriter writer(format, options, capacity);
  for (const Entry& entry : entries) {
    writer.Start(entry.name, entry.bytes.size(), entry.directory);
    writer.Write(entry.bytes);
  }
  return writer.Finish();
}

std::string Le(std::uint64_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) {
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// CRC-16 as LHA has it: reflected polynomial 0xA001, preset 0.
std::uint16_t Crc16(std::string_view bytes) {
  std::uint16_t crc = 0;
  for (const char c : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ static_cast<unsigned char>(c));
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 1) != 0 ? (crc >> 1) ^ 0xA001
                                                      : crc >> 1);
    }
  }
  return crc;
}

// An LHA archive of one stored (-lh0-) file under a level 0 header.
std::string LhaOf(const std::string& name, const std::string& bytes) {
  const std::string body = "-lh0-" + Le(bytes.size(), 4) + Le(bytes.size(), 4) +
                           Le(0x21A40000, 4) + '\x20' + '\0' +
                           static_cast<char>(name.size()) + name +
                           Le(Crc16(bytes), 2);
  unsigned sum = 0;
  for (const char c : body) {
    sum += static_cast<unsigned char>(c);
  }
  return std::string{static_cast<char>(body.size()),
                     static_cast<char>(sum & 0xFF)} +
         body + bytes + '\0';
}

// A RAR 4 archive of one stored file: marker, main header, file header and
// data, end of archive; each header checked by the low half of its CRC-32.
std::string RarOf(const std::string& name, const std::string& bytes) {
  const auto block = [](int type, int flags, const std::string& rest) {
    const std::string body =
        static_cast<char>(type) + Le(flags, 2) + Le(7 + rest.size(), 2) + rest;
    return Le(Crc32(body) & 0xFFFF, 2) + body;
  };
  const std::string file = Le(bytes.size(), 4) + Le(bytes.size(), 4) + '\x03' +
                           Le(Crc32(bytes), 4) + Le(0x21A40000, 4) + '\x14' +
                           '\x30' + Le(name.size(), 2) + Le(0100644, 4) + name;
  return std::string("Rar!\x1A\x07\x00", 7) +
         block(0x73, 0, std::string(6, 0)) + block(0x74, 0x8000, file) + bytes +
         block(0x7B, 0x4000, "");
}

std::string Vint(std::uint64_t value) {
  std::string bytes;
  do {
    const auto low = static_cast<char>(value & 0x7F);
    value >>= 7;
    bytes.push_back(value != 0 ? static_cast<char>(low | 0x80) : low);
  } while (value != 0);
  return bytes;
}

// A RAR 5 archive of one stored file made on Windows.
std::string Rar5Of(const std::string& name, const std::string& bytes) {
  const auto header = [](const std::string& fields) {
    const std::string size = Vint(fields.size());
    return Le(Crc32(size + fields), 4) + size + fields;
  };
  const std::string file =
      Vint(2) + Vint(0x02) + Vint(bytes.size()) +     // type, data follows
      Vint(0x04) + Vint(bytes.size()) + Vint(0x20) +  // CRC, size, attributes
      Le(Crc32(bytes), 4) + Vint(0) + Vint(0) +       // stored, Windows
      Vint(name.size()) + name;
  return std::string("Rar!\x1A\x07\x01\x00", 8) +
         header(Vint(1) + Vint(0) + Vint(0)) + header(file) + bytes +
         header(Vint(5) + Vint(0) + Vint(0));
}

// ---------------------------------------------------------------- reading

struct Outcome {
  bool read = false;
  std::string problem;
  std::vector<std::pair<std::string, std::string>> packets;
};

Outcome ReadWith(BundleReader& reader, std::string_view bundle) {
  Outcome outcome;
  outcome.read = reader.Read(
      bundle,
      [&](const BundledPacket& packet) {
        outcome.packets.emplace_back(packet.name, packet.bytes);
      },
      &outcome.problem);
  return outcome;
}

Outcome ReadBundle(std::string_view bundle) {
  BundleReader reader;
  return ReadWith(reader, bundle);
}

using Packets = std::vector<std::pair<std::string, std::string>>;

TEST(BundleNameTest, AWeekdayAndOneDigitOrLetter) {
  const struct {
    const char* name;
    bool bundle;
  } cases[] = {
      {"0000fe01.mo0", true},
      {"1A2B3C4D.TH7", true},
      {"0000FE01.Su9", true},
      {"0000fe01.saz", true},
      {"0000fe01.FRA", true},
      {"a.we1", true},
      {"in/0000fe01.tu0", true},
      {"C:\\FIDO\\IN\\0000FE01.WE0", true},
      {"0000fe01.mo", false},    // no last character
      {"0000fe01.mo00", false},  // one too many
      {"0000fe01.mx0", false},   // no weekday
      {"0000fe01.mo_", false},   // neither digit nor letter
      {"0000fe01.mo-", false},
      {".mo0", false},  // no name before the extension
      {"0000fe01mo0", false},
      {"0000fe01.pkt", false},
      {"0000fe01.mo0.bak", false},
      {"in.mo0/0000fe01", false},  // a folder's name is not the file's
      {"in.mo0\\x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBundleName(c.name), c.bundle) << c.name;
  }
}

// The same entries in each format the writer makes, and one packet in
// each format built here: the packets by the last part of their names, in
// the order of the archive; other entries and folders passed by. A reader
// that keeps nothing between its passes reads them the same.
TEST(BundleReaderTest, TakesThePacketsOfEveryFormat) {
  const std::string a = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")});
  const std::string b = PacketOf({EchoMessage("LOCAL.TALK", "1:1/1 2")});
  const std::string c = PacketOf({EchoMessage("LOCAL.TALK", "")});
  const std::vector<Entry> entries = {
      {"0001abcd.pkt", a},      {"readme.txt", "Not a packet.\r\n"},
      {"folder.pkt", "", true}, {"sub/dir/0002ABCD.PKT", b},
      {"../../0003.Pkt", c},    {"empty.pkt", ""},
      {"0004.pkt.txt", a},
  };
  const Packets packets = {{"0001abcd.pkt", a},
                           {"0002ABCD.PKT", b},
                           {"0003.Pkt", c},
                           {"empty.pkt", ""}};
  const struct {
    const char* name;
    std::string bundle;
    Packets packets;
  } cases[] = {
      {"zip deflate",
       ArchiveOf(Format::kZip, "zip:compression=deflate", entries), packets},
      {"zip store", ArchiveOf(Format::kZip, "zip:compression=store", entries),
       packets},
      {"7z deflate",
       ArchiveOf(Format::kSevenZip, "7zip:compression=deflate", entries),
       packets},
      {"7z store",
       ArchiveOf(Format::kSevenZip, "7zip:compression=store", entries),
       packets},
      {"lha", LhaOf("IN\\0005.PKT", a), {{"0005.PKT", a}}},
      {"rar", RarOf("0006.pkt", b), {{"0006.pkt", b}}},
      {"rar5", Rar5Of("in/0007.pkt", c), {{"0007.pkt", c}}},
      {"zip of other files",
       ArchiveOf(Format::kZip, nullptr, {{"0000fe01.tic", "Area FILES\r\n"}}),
       {}},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    for (const std::uint64_t keep : {kBundleKeepBytes, std::uint64_t{0}}) {
      SCOPED_TRACE("keeping " + std::to_string(keep));
      BundleReader reader(kMaxBundledPacketBytes, keep);
      const Outcome outcome = ReadWith(reader, one.bundle);
      EXPECT_TRUE(outcome.read) << outcome.problem;
      EXPECT_EQ(outcome.problem, "");
      EXPECT_EQ(outcome.packets, one.packets);
    }
  }
}

// A bundle that cannot be read whole hands over none of its packets, not
// even those before the damage, and says why on one line.
TEST(BundleReaderTest, RefusesWholeBundlesThatCannotBeRead) {
  const std::string a = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")});
  const std::string b = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 2")});
  const std::vector<Entry> entries = {{"a.pkt", a}, {"b.pkt", b}};
  const std::string zip =
      ArchiveOf(Format::kZip, "zip:compression=deflate", entries);
  // Stored, so that the MSGID of b is found and changed.
  const auto damaged = [&](std::string bundle) {
    const std::size_t at = bundle.rfind("1:1/1 2");
    if (at == std::string::npos) {
      throw std::runtime_error("b is not stored as is");
    }
    bundle[at] = '9';
    return bundle;
  };
  const std::string not_read = "not a ZIP, LHA, RAR or 7z archive";
  const struct {
    const char* name;
    std::string bundle;
    std::string problem;  // empty: libarchive's, whatever it says
  } cases[] = {
      {"a packet", a, not_read},
      {"an empty file", "", not_read},
      {"ARJ", "\x60\xEA" + std::string(100, 'x'), not_read},
      {"tar", ArchiveOf(Format::kTar, nullptr, entries), not_read},
      {"zip cut short", zip.substr(0, zip.size() / 2), ""},
      {"zip with a damaged second packet",
       damaged(ArchiveOf(Format::kZip, "zip:compression=store", entries)), ""},
      {"7z with a damaged second packet",
       damaged(ArchiveOf(Format::kSevenZip, "7zip:compression=store", entries)),
       ""},
      // libarchive 3.6 does not check the CRC of a stored RAR 4 file, but
      // those of the headers.
      {"rar with a damaged header",
       [&] {
         std::string rar = RarOf("b.pkt", b);
         rar[rar.find("b.pkt")] = 'c';
         return rar;
       }(),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = ReadBundle(c.bundle);
    EXPECT_FALSE(outcome.read);
    EXPECT_EQ(outcome.packets, Packets());
    if (!c.problem.empty()) {
      EXPECT_EQ(outcome.problem, c.problem);
    }
    ASSERT_FALSE(outcome.problem.empty());
    for (const char ch : outcome.problem) {
      EXPECT_GE(static_cast<unsigned char>(ch), ' ') << outcome.problem;
    }
  }
}

// The limit holds for the bytes unpacked: a packet of exactly the limit is
// taken, one byte more refuses the bundle.
TEST(BundleReaderTest, APacketOverTheLimitRefusesTheBundle) {
  const std::string small = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")});
  for (const std::size_t size : {std::size_t{1000}, std::size_t{1001}}) {
    SCOPED_TRACE(size);
    const std::string bundle =
        ArchiveOf(Format::kZip, "zip:compression=deflate",
                  {{"a.pkt", small}, {"b.pkt", std::string(size, 'x')}});
    BundleReader reader(1000);
    const Outcome outcome = ReadWith(reader, bundle);
    EXPECT_EQ(outcome.read, size == 1000);
    EXPECT_EQ(outcome.packets.size(), size == 1000 ? 2u : 0u);
    EXPECT_EQ(
        outcome.problem,
        size == 1000 ? "" : "packet b.pkt unpacks to more than 1000 bytes");
  }
}

// Replaces the uncompressed size in the ZIP headers (local and central) of
// the entry `name` with `size`, as a crafted bundle could.
std::string WithClaimedSize(std::string zip, const std::string& name,
                            std::uint32_t size) {
  const struct {
    std::string signature;
    std::size_t size_at, name_at;
  } headers[] = {{std::string("PK\x03\x04", 4), 22, 30},
                 {std::string("PK\x01\x02", 4), 24, 46}};
  for (std::size_t at = 0; at + 4 <= zip.size(); ++at) {
    for (const auto& header : headers) {
      if (zip.compare(at, 4, header.signature) == 0 &&
          zip.compare(at + header.name_at, name.size(), name) == 0) {
        zip.replace(at + header.size_at, 4, Le(size, 4));
      }
    }
  }
  return zip;
}

// 100 MiB of zeros in a ZIP of 100 KiB: refused with the packet before it,
// without unpacking more than the limit, whether its headers tell the size
// or claim a small one.
TEST(BundleReaderTest, APacketUnpackingToMoreThanTheLimitIsRefusedEarly) {
  const std::string small = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")});
  constexpr std::uint64_t kZeros = std::uint64_t{100} << 20;
  ArchiveWriter writer(Format::kZip, "zip:compression=deflate", 4 << 20);
  writer.Start("a.pkt", small.size(), false);
  writer.Write(small);
  writer.Start("in/big.pkt", kZeros, false);
  const std::string zeros(1 << 20, '\0');
  for (std::uint64_t written = 0; written < kZeros; written += zeros.size()) {
    writer.Write(zeros);
  }
  const std::string bomb = writer.Finish();
  ASSERT_LT(bomb.size(), std::size_t{1} << 20);

  for (const bool lying : {false, true}) {
    SCOPED_TRACE(lying ? "headers claim 1000 bytes" : "headers tell the size");
    BundleReader reader;
    const Outcome outcome = ReadWith(
        reader, lying ? WithClaimedSize(bomb, "in/big.pkt", 1000) : bomb);
    EXPECT_FALSE(outcome.read);
    EXPECT_EQ(outcome.packets, Packets());
    EXPECT_EQ(outcome.problem, "packet big.pkt unpacks to more than 64 MiB");
    EXPECT_LE(reader.unpacked_bytes(),
              small.size() + kMaxBundledPacketBytes + 1);
  }
}

// Puts the current folder and TMPDIR somewhere else for a while.
class ElsewhereOnDisk {
 public:
  explicit ElsewhereOnDisk(const std::string& dir)
      : old_dir_(std::filesystem::current_path()) {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr) {
      old_tmpdir_ = tmpdir;
    }
    std::filesystem::current_path(dir);
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ElsewhereOnDisk() {
    std::filesystem::current_path(old_dir_);
    if (old_tmpdir_) {
      ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  ElsewhereOnDisk(const ElsewhereOnDisk&) = delete;
  ElsewhereOnDisk& operator=(const ElsewhereOnDisk&) = delete;

 private:
  std::filesystem::path old_dir_;
  std::optional<std::string> old_tmpdir_;
};

// Entry names that would leave the folder, or name an absolute one, are
// only names: nothing lands in the current folder, its parent or TMPDIR.
TEST(BundleReaderTest, WritesNothingToTheDisk) {
  const std::string a = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")});
  const std::vector<Entry> entries = {
      {"../escape.pkt", a}, {"/tmp/torv-absolute.pkt", a}, {"sub/x.pkt", a}};
  const std::string bundles[] = {
      ArchiveOf(Format::kZip, "zip:compression=deflate", entries),
      ArchiveOf(Format::kSevenZip, "7zip:compression=deflate", entries),
      LhaOf("..\\lha.pkt", a)};
  TempDir outer;
  outer.MakeDir("work");
  {
    const ElsewhereOnDisk elsewhere(outer.File("work"));
    for (const std::string& bundle : bundles) {
      EXPECT_TRUE(ReadBundle(bundle).read);
    }
  }
  std::vector<std::string> left;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(outer.path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"work"});
  EXPECT_FALSE(std::filesystem::exists("/tmp/torv-absolute.pkt"));
}

}  // namespace
}  // namespace torv
