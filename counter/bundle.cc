// Reading ARCmail bundles with libarchive, from memory only.
#include "counter/bundle.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <new>
#include <utility>

#include "counter/inbound.h"

namespace torv {
namespace {

// Each archive_read_data call unpacks at most this much.
constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

std::string TooLarge(std::string_view name, std::uint64_t max_bytes) {
  const std::string limit = max_bytes % (1 << 20) == 0
                                ? std::to_string(max_bytes >> 20) + " MiB"
                                : std::to_string(max_bytes) + " bytes";
  return "packet " + ShownEntryName(name) + " unpacks to more than " + limit;
}

// libarchive's text of its last failure as a reason after a colon: one
// line, no control bytes, a capital only where a word is all capitals
// ("ZIP").
std::string FailureOf(archive* reading) {
  const char* text = archive_error_string(reading);
  std::string_view line = text != nullptr ? text : "it cannot be read";
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') {
    line.remove_suffix(1);
  }
  std::string reason = ShownEntryName(line);
  if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' &&
      !(reason[1] >= 'A' && reason[1] <= 'Z')) {
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  }
  return reason;
}

}  // namespace

std::string ShownEntryName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') {
      c = '?';
    }
  }
  return shown;
}

std::string_view EntryLeaf(std::string_view entry_name) {
  const std::size_t slash = entry_name.find_last_of("/\\");
  return slash == std::string_view::npos ? entry_name
                                         : entry_name.substr(slash + 1);
}

// One pass over the entries of a bundle, from its first to its last.
class BundleReader::Pass {
 public:
  enum class Next { kPacket, kEnd, kFailed };

  Pass(BundleReader& reader, std::string_view bundle)
      : reader_(reader), archive_(archive_read_new()) {
    if (archive_ == nullptr) {
      throw std::bad_alloc();
    }
    // The formats of ARCmail that libarchive reads, and no filter: a
    // bundle is never compressed as a whole.
    archive_read_support_format_zip(archive_);
    archive_read_support_format_lha(archive_);
    archive_read_support_format_rar(archive_);
    archive_read_support_format_rar5(archive_);
    archive_read_support_format_7zip(archive_);
    // Opening only tells the format from the first bytes.
    if (archive_read_open_memory(archive_, bundle.data(), bundle.size()) !=
        ARCHIVE_OK) {
      opened_ = false;
    }
  }
  ~Pass() { archive_read_free(archive_); }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

  // Moves on to the next packet, its name in name(). At kFailed, *problem
  // says why.
  Next NextPacket(std::string* problem) {
    if (!opened_) {
      *problem = "not a ZIP, LHA, RAR or 7z archive";
      return Next::kFailed;
    }
    for (;;) {
      archive_entry* entry = nullptr;
      const int header = archive_read_next_header(archive_, &entry);
      if (header == ARCHIVE_EOF) {
        return Next::kEnd;
      }
      // A warning here is about the header's extras (a name that cannot be
      // converted, say); the entry itself is read.
      if (header != ARCHIVE_OK && header != ARCHIVE_WARN) {
        *problem = FailureOf(archive_);
        return Next::kFailed;
      }
      const char* path = archive_entry_pathname(entry);
      if (path == nullptr) {
        path = archive_entry_pathname_utf8(entry);
      }
      const std::string_view leaf = EntryLeaf(path != nullptr ? path : "");
      // A type of 0 is an entry whose attributes tell none, as a RAR5
      // archive may give them.
      const auto type = archive_entry_filetype(entry);
      if ((type != AE_IFREG && type != 0) || !IsPacketName(leaf)) {
        if (archive_read_data_skip(archive_) != ARCHIVE_OK) {
          *problem = FailureOf(archive_);
          return Next::kFailed;
        }
        continue;
      }
      name_.assign(leaf);
      // The size the archive claims refuses a bundle early; the bytes
      // unpacked are counted all the same.
      if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0 &&
          static_cast<std::uint64_t>(archive_entry_size(entry)) >
              reader_.max_packet_bytes_) {
        *problem = TooLarge(name_, reader_.max_packet_bytes_);
        return Next::kFailed;
      }
      return Next::kPacket;
    }
  }

  const std::string& name() const { return name_; }

  // Unpacks the packet at hand, never more than one byte past the limit.
  // Its bytes are put in *out as long as they are at most `keep`; past
  // that *out is given up (emptied, *whole false) and the rest only
  // unpacked and checked, a piece at a time.
  bool Unpack(std::string* out, std::uint64_t keep, bool* whole,
              std::string* problem) {
    std::string& piece = reader_.piece_;
    piece.resize(kChunkBytes);
    out->clear();
    *whole = true;
    std::uint64_t unpacked = 0;
    const std::uint64_t limit = reader_.max_packet_bytes_ + 1;
    for (;;) {
      const std::uint64_t room =
          std::min<std::uint64_t>(piece.size(), limit - unpacked);
      if (room == 0) {
        *problem = TooLarge(name_, reader_.max_packet_bytes_);
        return false;
      }
      const la_ssize_t got = archive_read_data(archive_, piece.data(),
                                               static_cast<std::size_t>(room));
      if (got < 0) {
        *problem = FailureOf(archive_);
        return false;
      }
      if (got == 0) {
        return true;
      }
      const auto size = static_cast<std::uint64_t>(got);
      unpacked += size;
      reader_.unpacked_bytes_ += size;
      if (*whole && unpacked <= keep) {
        out->append(piece.data(), static_cast<std::size_t>(size));
      } else if (*whole) {
        *whole = false;
        std::string().swap(*out);
      }
    }
  }

 private:
  BundleReader& reader_;
  archive* const archive_;
  bool opened_ = true;
  std::string name_;
};

bool BundleReader::Read(std::string_view bundle,
                        const std::function<void(const BundledPacket&)>& take,
                        std::string* problem) {
  unpacked_bytes_ = 0;
  kept_.clear();
  problem->clear();

  // The check: the whole bundle unpacked, its packets kept while they take
  // little memory (many tiny packets no more than a few large ones).
  bool keeping = true;
  std::uint64_t kept_bytes = 0;
  {
    Pass check(*this, bundle);
    for (;;) {
      const Pass::Next next = check.NextPacket(problem);
      if (next == Pass::Next::kFailed) {
        kept_.clear();
        return false;
      }
      if (next == Pass::Next::kEnd) {
        break;
      }
      const std::uint64_t overhead = check.name().size() + sizeof(Kept);
      const std::uint64_t room = keeping && kept_bytes + overhead <= keep_bytes_
                                     ? keep_bytes_ - kept_bytes - overhead
                                     : 0;
      std::string bytes;
      bool whole = false;
      if (!check.Unpack(&bytes, room, &whole, problem)) {
        kept_.clear();
        return false;
      }
      if (keeping && whole && kept_bytes + overhead <= keep_bytes_) {
        kept_bytes += overhead + bytes.size();
        kept_.push_back({check.name(), std::move(bytes)});
      } else {
        keeping = false;
        kept_.clear();
      }
    }
  }

  if (keeping) {
    for (const Kept& packet : kept_) {
      take({packet.name, packet.bytes});
    }
    kept_.clear();
    return true;
  }
  // The same bytes unpack the same way again, so this pass can only fail
  // for want of memory; as some packets are taken by then, that ends the
  // run, which then writes nothing.
  Pass count(*this, bundle);
  for (;;) {
    switch (count.NextPacket(problem)) {
      case Pass::Next::kPacket: {
        bool whole = false;
        if (!count.Unpack(&buffer_, max_packet_bytes_, &whole, problem)) {
          throw std::bad_alloc();
        }
        take({count.name(), buffer_});
        break;
      }
      case Pass::Next::kEnd:
        return true;
      case Pass::Next::kFailed:
        throw std::bad_alloc();
    }
  }
}

}  // namespace torv
