// Counting the packets of a run.
#include "counter/packet_counter.h"

#include <memory>
#include <optional>

#include "common/host/colours.h"
#include "common/host/status.h"
#include "common/text/cp437.h"
#include "counter/count_driver.h"
#include "counter/crc32.h"

namespace torv {
namespace {

// Why an inbound file was not read.
struct Unread {
  bool too_large = false;  // refused unread for its size
  std::string why;
  int status = 0;
};

// Reads an inbound file whole into *bytes; nothing when it was read.
std::optional<Unread> ReadWhole(FileSystem& files, const std::string& path,
                                std::string* bytes) {
  std::unique_ptr<File> file;
  std::uint64_t size = 0;
  Status status = files.Open(path, OpenMode::kRead, &file);
  if (status.ok()) {
    status = file->Size(&size);
  }
  // Checked before reading, so that an oversized file is never loaded into memory. No call has
  // failed here, so the status is set by hand.
  if (status.ok() && size > kMaxPacketBytes) {
    return Unread{true,
                  "it is larger than " + std::to_string(kMaxPacketBytes >> 20) +
                      " MiB (" + std::to_string(size) + " bytes)",
                  kDosReadFault};
  }
  if (status.ok()) {
    status = file->Read(static_cast<std::size_t>(size), bytes);
  }
  if (status.ok()) {
    status = file->Close();
  }
  // Each step runs only while the status is ok, so this is the first failure. A failed Close also
  // counts as unread, though *bytes is filled by then.
  if (!status.ok()) {
    return Unread{false, DosErrorText(status.code()), status.code()};
  }
  return std::nullopt;
}

// How a packet inside a bundle is named in the lines.
std::string BundledPacketLabel(std::string_view name,
                               const std::string& bundle) {
  return ShownEntryName(name) + " in " + bundle;
}

}  // namespace

// Only 1 takes the bare noun: 0 gives "0 packets". The noun must form its plural with "s".
std::string Quantity(std::uint64_t n, std::string_view noun) {
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

void CountLines::EndProgress() {
  if (!progress_shown_) {
    return;
  }
  console_.EndProgress();
  progress_shown_ = false;
}

void CountLines::Announce(std::string_view message) {
  // The counter line ends where a packet has something to say.
  EndProgress();
  // The bullet goes to the console only; the log gets the bare message.
  console_.WriteLine(std::string(kBullet) + std::string(message));
  log_.LogLine(message);
}

void CountLines::Warn(std::string_view message) {
  // Ends the counter line before the colour changes; the same call inside Announce then does
  // nothing.
  EndProgress();
  console_.SetColour(kColourLightRed);
  Announce(message);
  console_.SetColour(kColourLightGrey);
}

void CountLines::Progress(std::string_view label, std::string_view count) {
  // The label is used only when the line is opened. Later calls change just the count until
  // EndProgress.
  if (!progress_shown_) {
    console_.StartProgress(std::string(kBullet) + std::string(label));
    progress_shown_ = true;
  }
  console_.UpdateProgress(count);
}

void PacketCounter::NoteFailure(int status) {
  // The first failure's status stays; later ones do not replace it.
  if (counts_.status == 0) {
    counts_.status = status;
  }
}

// The packet is not entered in dupes_, so a later run reads it again.
void PacketCounter::NotCounted(const std::string& label, std::string_view what,
                               std::string_view why, int status) {
  lines_.Warn("Packet " + label + " " + std::string(what) +
              ", not counted: " + std::string(why));
  ++counts_.failed;
  NoteFailure(status);
}

void PacketCounter::BundleNotCounted(const std::string& path,
                                     std::string_view why, int status) {
  lines_.Warn("Bundle " + path + " not counted: " + std::string(why));
  ++counts_.bundles_failed;
  NoteFailure(status);
}

void PacketCounter::CountPacketFile(const std::string& path) {
  const std::optional<Unread> unread = ReadWhole(files_, path, &file_);
  if (unread) {
    NotCounted(path, unread->too_large ? "damaged" : "unreadable", unread->why,
               unread->status);
    return;
  }
  // The path serves as label and as name, since IdentifyPacket drops the directory.
  CountPacket(path, path, file_);
}

void PacketCounter::CountBundle(const std::string& path) {
  const std::optional<Unread> unread = ReadWhole(files_, path, &file_);
  if (unread) {
    BundleNotCounted(path, unread->why, unread->status);
    return;
  }
  std::string problem;
  // file_ must stay unchanged while the reader works on it, and CountPacket leaves it alone. The
  // callback returns nothing, so a damaged packet is noted by itself and does not fail the bundle.
  const bool read = bundle_reader_.Read(
      file_,
      [&](const BundledPacket& packet) {
        CountPacket(BundledPacketLabel(packet.name, path), packet.name,
                    packet.bytes);
      },
      &problem);
  if (!read) {
    BundleNotCounted(path, problem, kDosReadFault);
    return;
  }
  ++counts_.bundles_read;
}

void PacketCounter::CountPacket(const std::string& label, std::string_view name,
                                std::string_view bytes) {
  // Made from the raw bytes before any parsing, so a known packet is skipped unread. The same name
  // with other contents has another CRC-32 or size and is normally counted.
  const PacketIdentity identity =
      IdentifyPacket(name, bytes.size(), Crc32(bytes));
  if (dupes_.HasPacket(identity)) {
    // Met again: remembered from today on, so that a packet a tosser keeps
    // in its inbound is never counted twice.
    dupes_.AddPacket(identity, today_);
    ++counts_.skipped;
    lines_.Announce("Packet " + label + " counted before, skipped");
    return;
  }
  const PacketContents& contents = reader_.Read(bytes);
  if (contents.damaged()) {
    NotCounted(label, "damaged", contents.damage, kDosReadFault);
    return;
  }
  // `contents` belongs to reader_ and holds only until its next Read, so it is tallied at once.
  // The identity is added afterwards, and only for a packet that was well-formed.
  tally_.CountPacket(contents, dupes_, today_);
  dupes_.AddPacket(identity, today_);
  ++counts_.counted;
}

}  // namespace torv
