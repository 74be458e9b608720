// TORV.DUP: the in-memory sets, the file image and its safe replacement.
#include "counter/dupe_db.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/text/coding.h"
#include "common/text/cp437.h"
#include "counter/crc32.h"

namespace torv {
namespace {

// Well below kMaxEncodedName, so a name made by IdentifyPacket is never cut again by Encode and
// compares equal after a reload.
constexpr std::size_t kMaxPacketName = 255;
constexpr std::size_t kMaxEncodedName = 0xFFFF;

void PutFixed16(std::string* out, std::uint16_t value) {
  char buf[2];
  EncodeFixed16(buf, value);
  out->append(buf, sizeof buf);
}

void PutFixed32(std::string* out, std::uint32_t value) {
  char buf[4];
  EncodeFixed32(buf, value);
  out->append(buf, sizeof buf);
}

// Low half first, the order in which BodyReader::Fixed64 puts the halves together again.
void PutFixed64(std::string* out, std::uint64_t value) {
  PutFixed32(out, static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
  PutFixed32(out, static_cast<std::uint32_t>(value >> 32));
}

DayNumber ToDay(std::uint32_t bits) { return static_cast<DayNumber>(bits); }
std::uint32_t FromDay(DayNumber day) { return static_cast<std::uint32_t>(day); }

// Reads the body of the file front to back, never past its end.
class BodyReader {
 public:
  explicit BodyReader(std::string_view bytes) : bytes_(bytes) {}

  // Compares with what is left instead of adding to pos_, so a huge n cannot wrap around. The
  // subtraction holds because pos_ never passes the end while each read is preceded by this check.
  bool Has(std::uint64_t n) const { return bytes_.size() - pos_ >= n; }
  std::size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }

  // Each requires Has(width) first.
  std::uint16_t Fixed16() {
    const std::uint16_t v = DecodeFixed16(bytes_.data() + pos_);
    pos_ += 2;
    return v;
  }
  std::uint32_t Fixed32() {
    const std::uint32_t v = DecodeFixed32(bytes_.data() + pos_);
    pos_ += 4;
    return v;
  }
  std::uint64_t Fixed64() {
    // Read in a statement of its own: within one expression the order of the two Fixed32 calls
    // would be unspecified, and the halves could be swapped.
    const std::uint64_t low = Fixed32();
    return low | static_cast<std::uint64_t>(Fixed32()) << 32;
  }
  // Gives a view into the file image, not a copy, so a caller that keeps the text must copy it.
  std::string_view Bytes(std::size_t n) {
    const std::string_view v = bytes_.substr(pos_, n);
    pos_ += n;
    return v;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Returns false so that Decode can report and leave in one statement. A null problem drops the
// text.
bool Fail(std::string* problem, std::string text) {
  if (problem != nullptr) {
    *problem = std::move(text);
  }
  return false;
}

}  // namespace

// Reduces a packet to what stays the same when it is met again in another folder, in other letter
// case or with the other extension: "in/0a1b.tos" and "0A1B.PKT" both become "0A1B.PKT". Size and
// CRC keep different packets of one name apart.
PacketIdentity IdentifyPacket(std::string_view path, std::uint64_t size,
                              std::uint32_t crc) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  std::string name = UpperCaseText(path);
  constexpr std::string_view kHandedOver = ".TOS";
  // The name must be longer than the extension, so a file called just ".TOS" keeps its name.
  if (name.size() > kHandedOver.size() && name.ends_with(kHandedOver)) {
    name.replace(name.size() - kHandedOver.size(), kHandedOver.size(), ".PKT");
  }
  name.resize(std::min(name.size(), kMaxPacketName));
  return {std::move(name), size, crc};
}

std::size_t DupeDatabase::PacketHash::operator()(
    const PacketIdentity& packet) const {
  return std::hash<std::string>()(packet.name) ^
         (std::hash<std::uint64_t>()(packet.size) * 31) ^ packet.crc;
}

// Returns true only for a key not held yet. A known key keeps the later of its two days: held from
// day 100 and met on day 103, it moves to 103 and is remembered from there, while an older day
// changes nothing.
bool DupeDatabase::AddKey(std::uint32_t key, DayNumber day) {
  auto [it, added] = keys_.try_emplace(key, day);
  if (!added) {
    it->second = std::max(it->second, day);
  }
  return added;
}

bool DupeDatabase::AddPacket(const PacketIdentity& packet, DayNumber day) {
  auto [it, added] = packets_.try_emplace(packet, day);
  if (!added) {
    it->second = std::max(it->second, day);
  }
  return added;
}

void DupeDatabase::Expire(DayNumber today, int dupe_days) {
  // A negative setting counts as 0, which keeps only the entries of today.
  const std::int64_t keep = std::max(dupe_days, 0);
  auto expire = [&](auto& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
      // A day in the future, as after a clock that ran ahead, is pulled back to today. Otherwise
      // the entry would outlive its time by the whole difference.
      if (it->second > today) {
        it->second = today;
      }
      // An entry exactly dupe_days old stays: with 7 days and today 100, day 93 is kept and day 92
      // goes. The 64-bit difference cannot overflow.
      if (static_cast<std::int64_t>(today) - it->second > keep) {
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  };
  expire(keys_);
  expire(packets_);
}

// Sorts everything first, so equal contents give equal bytes whatever order the hash tables hold
// them in.
std::string DupeDatabase::Encode() const {
  // The day comes first in the pair, so that sorting brings the keys of one day together for the
  // grouping below.
  std::vector<std::pair<DayNumber, std::uint32_t>> keys;
  keys.reserve(keys_.size());
  for (const auto& [key, day] : keys_) {
    keys.emplace_back(day, key);
  }
  std::sort(keys.begin(), keys.end());

  std::vector<std::pair<DayNumber, const PacketIdentity*>> packets;
  packets.reserve(packets_.size());
  for (const auto& [packet, day] : packets_) {
    // Points at the identity inside packets_ to spare copying the names. This holds because
    // nothing changes the table during the call.
    packets.emplace_back(day, &packet);
  }
  std::sort(packets.begin(), packets.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first, a.second->name, a.second->size, a.second->crc) <
           std::tie(b.first, b.second->name, b.second->size, b.second->crc);
  });

  std::string body;
  body.reserve(keys.size() * 4 + packets.size() * 32);
  std::uint32_t groups = 0;
  // Each pass writes one day: j runs to the end of the day's keys, then i catches up. Days 100,
  // 100, 101 give a group of two keys and a group of one. No group is ever empty, and Decode
  // refuses one that is.
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i;
    while (j < keys.size() && keys[j].first == keys[i].first) {
      ++j;
    }
    PutFixed32(&body, FromDay(keys[i].first));
    PutFixed32(&body, static_cast<std::uint32_t>(j - i));
    for (; i < j; ++i) {
      PutFixed32(&body, keys[i].second);
    }
    ++groups;
  }
  for (const auto& [day, packet] : packets) {
    const std::string_view name =
        std::string_view(packet->name).substr(0, kMaxEncodedName);
    PutFixed32(&body, FromDay(day));
    PutFixed32(&body, packet->crc);
    PutFixed64(&body, packet->size);
    PutFixed16(&body, static_cast<std::uint16_t>(name.size()));
    body.append(name);
  }

  std::string file(kDupeDbMagic);
  PutFixed32(&file, kDupeDbVersion);
  PutFixed32(&file, groups);
  PutFixed32(&file, static_cast<std::uint32_t>(packets.size()));
  // The checksum covers the header fields before it and the body, but not itself. It is computed
  // before being appended, so any new header field ahead of it is covered too.
  PutFixed32(&file, Crc32Update(Crc32(file), body));
  file.append(body);
  return file;
}

// Leaves db empty on every failure: entries gather in a separate object that replaces db only once
// the whole image has proved sound.
bool DupeDatabase::Decode(std::string_view bytes, DupeDatabase* db,
                          std::string* problem) {
  *db = DupeDatabase();
  if (bytes.size() < kDupeDbHeaderSize) {
    return Fail(problem,
                "the header is cut short: " + std::to_string(bytes.size()) +
                    " of " + std::to_string(kDupeDbHeaderSize) + " bytes");
  }
  // Magic and version are checked before the checksum, so a foreign file or another format is
  // named as such and not reported as damaged.
  if (bytes.substr(0, kDupeDbMagic.size()) != kDupeDbMagic) {
    return Fail(problem, "not a dupe database (wrong magic)");
  }
  const std::uint32_t version =
      DecodeFixed32(bytes.data() + kDupeDbVersionOffset);
  if (version != kDupeDbVersion) {
    return Fail(problem, "unknown format version " + std::to_string(version));
  }
  const std::uint32_t groups =
      DecodeFixed32(bytes.data() + kDupeDbGroupCountOffset);
  const std::uint32_t packets =
      DecodeFixed32(bytes.data() + kDupeDbPacketCountOffset);
  const std::string_view body = bytes.substr(kDupeDbHeaderSize);
  const std::uint32_t crc =
      Crc32Update(Crc32(bytes.substr(0, kDupeDbCrcOffset)), body);
  if (DecodeFixed32(bytes.data() + kDupeDbCrcOffset) != crc) {
    return Fail(problem, "the checksum does not match the contents");
  }

  DupeDatabase loaded;
  BodyReader in(body);
  // Turns the position in the body into an offset in the file, for the messages.
  const auto at = [&] { return std::to_string(kDupeDbHeaderSize + in.pos()); };
  for (std::uint32_t g = 0; g < groups; ++g) {
    if (!in.Has(kDayGroupHeaderSize)) {
      return Fail(problem, "day group " + std::to_string(g + 1) +
                               " at offset " + at() + " is cut short");
    }
    const DayNumber day = ToDay(in.Fixed32());
    const std::uint32_t count = in.Fixed32();
    // Multiplied in 64 bits: in 32 bits a count of 0x40000000 would come to 0 bytes and pass.
    // Checking before the reserve below also keeps a wrong count from asking for more memory than
    // the file justifies.
    if (count == 0 || !in.Has(std::uint64_t{4} * count)) {
      return Fail(problem, "day group " + std::to_string(g + 1) +
                               " holds a wrong key count " +
                               std::to_string(count));
    }
    loaded.keys_.reserve(loaded.keys_.size() + count);
    for (std::uint32_t k = 0; k < count; ++k) {
      loaded.AddKey(in.Fixed32(), day);
    }
  }
  for (std::uint32_t p = 0; p < packets; ++p) {
    if (!in.Has(kPacketEntryFixedSize)) {
      return Fail(problem, "packet entry " + std::to_string(p + 1) +
                               " at offset " + at() + " is cut short");
    }
    const DayNumber day = ToDay(in.Fixed32());
    PacketIdentity packet;
    packet.crc = in.Fixed32();
    packet.size = in.Fixed64();
    const std::uint16_t name_size = in.Fixed16();
    // A second check, since the length of the name is known only after the fixed part has been
    // read.
    if (!in.Has(name_size)) {
      return Fail(problem, "the name of packet entry " + std::to_string(p + 1) +
                               " runs past the end");
    }
    packet.name = std::string(in.Bytes(name_size));
    loaded.AddPacket(packet, day);
  }
  if (!in.AtEnd()) {
    return Fail(problem,
                "unexpected bytes after the last entry at offset " + at());
  }
  *db = std::move(loaded);
  return true;
}

// A file that does not exist is no failure but an empty database, as on a first run. The problem
// text is set only when the contents are short or wrong; other failures come back as the bare
// status, which is how LoadDupes tells them apart.
Status DupeDatabase::Load(FileSystem& files, const std::string& path,
                          DupeDatabase* db, std::string* problem) {
  *db = DupeDatabase();
  std::unique_ptr<File> file;
  Status status = files.Open(path, OpenMode::kRead, &file);
  if (status.code() == kDosFileNotFound) {
    return Status::Ok();
  }
  if (!status.ok()) {
    return status;
  }
  std::uint64_t size = 0;
  status = file->Size(&size);
  if (!status.ok()) {
    return status;
  }
  std::string bytes;
  status = file->Read(static_cast<std::size_t>(size), &bytes);
  if (!status.ok()) {
    return status;
  }
  if (bytes.size() != size) {
    Fail(problem, "read short: " + std::to_string(bytes.size()) + " of " +
                      std::to_string(size) + " bytes");
    return Status::Error(kDosReadFault, path);
  }
  status = file->Close();
  if (!status.ok()) {
    return status;
  }
  if (!Decode(bytes, db, problem)) {
    return Status::Error(kDosReadFault, path);
  }
  return Status::Ok();
}

Status DupeDatabase::Save(FileSystem& files, const std::string& path,
                          const std::string& scratch_path) const {
  const std::string image = Encode();
  // Each step runs only if the one before succeeded, so path is replaced only by an image fully
  // written, synced and closed. Leaving the lambda also destroys the scratch File object before
  // the clean-up below deletes the file.
  Status status = [&] {
    std::unique_ptr<File> scratch;
    Status s = files.Open(scratch_path, OpenMode::kCreate, &scratch);
    if (!s.ok()) {
      return s;
    }
    s = scratch->Write(image);
    if (s.ok()) {
      s = scratch->Sync();
    }
    if (s.ok()) {
      s = scratch->Close();
    }
    if (s.ok()) {
      s = files.Replace(scratch_path, path);
    }
    return s;
  }();
  if (!status.ok() && files.FileExists(scratch_path)) {
    files.Delete(scratch_path);  // the failure already being reported
  }
  return status;
}

}  // namespace torv
