// Throughput of the counting core on realistic inbound packets.
//
//   packet_bench write DIR MEGABYTES [SEED]
//                                      writes packets of echomail (most with
//                                      a MSGID) and some netmail into DIR;
//                                      another SEED gives other messages
//   packet_bench read DIR [ROUNDS]     reads every file of DIR as the
//                                      counting program does (whole file,
//                                      CRC-32, packet reader, dupe keys) and
//                                      prints the best round's figures
//
// bench/run.sh writes the packets with it and times torvcount on them.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/host/posix_platform.h"
#include "counter/crc32.h"
#include "counter/dupe_db.h"
#include "counter/packet.h"
#include "tests/support/fixtures.h"
#include "tests/support/packets.h"

namespace {

using Clock = std::chrono::steady_clock;
using torv::testing::EchomailSpec;
using torv::testing::MessageSpec;
using torv::testing::PacketSpec;

// A linear congruential generator: the same seed repeats the same sequence, and with it the same
// packets. The state wraps modulo 2^64, which unsigned arithmetic defines.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    // The upper 31 bits are handed out, because the low bits of such a generator repeat after
    // short periods.
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // Gives 0 to n - 1; n must not be 0.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint64_t state_;
};

// Lines of words up to 75 columns, each ended by CR, about `size` bytes.
std::string Prose(Random& random, std::size_t size) {
  static const char* const kWords[] = {
      "the",   "echo",   "mail",    "packet", "node",    "sysop", "BBS",
      "modem", "baud",   "message", "reply",  "netmail", "point", "FidoNet",
      "zone",  "tosser", "area",    "door",   "upload",  "file",  "and",
      "of",    "to",     "in",      "is",     "that",    "it",    "for"};
  std::string text;
  std::size_t column = 0;
  while (text.size() < size) {
    const char* word = kWords[random.Below(std::size(kWords))];
    const std::size_t length = std::char_traits<char>::length(word);
    // The 1 stands for the blank before the word. At column 70 a word of four letters still fits
    // (70 + 4 + 1 = 75), while one of five starts a new line.
    if (column + length + 1 > 75) {
      text += '\r';
      column = 0;
    } else if (column > 0) {
      text += ' ';
      ++column;
    }
    text += word;
    column += length;
  }
  // The size is checked before each word, and the longest word has seven letters, so with the last
  // blank and this CR the text ends up 1 to 8 bytes over the size asked for.
  return text + "\r";
}

int Write(const std::string& dir, double megabytes, std::uint64_t seed) {
  // Nothing already in the directory is removed, so packets left from a larger earlier run would
  // be read along with the new ones.
  std::filesystem::create_directories(dir);
  Random random(seed);
  const auto total = static_cast<std::uint64_t>(megabytes * 1e6);
  std::uint64_t written = 0;
  // Counts on across all packets of the run, so no two MSGIDs written are alike.
  std::uint32_t serial = 0x10000000;
  // The total is checked between packets only, so the last packet may run past it.
  for (int n = 0; written < total; ++n) {
    PacketSpec packet;
    // Packets of a few KB to about 1 MB, as a tosser bundles them.
    const std::uint32_t messages = 5 + random.Below(400);
    for (std::uint32_t m = 0; m < messages; ++m) {
      const std::size_t body = 200 + random.Below(3800);
      // Of 100 values, 0 to 4 make netmail, 5 to 9 echomail without a MSGID, and 10 to 99 echomail
      // with one.
      const std::uint32_t kind = random.Below(100);
      if (kind < 5) {
        MessageSpec netmail;
        netmail.to = "Sysop";
        // The hexadecimal escape ends at the "I" because that is no hexadecimal digit; a keyword
        // starting with A to F would be drawn into it.
        netmail.text = "\x01INTL 2:201/1 2:201/329\r" + Prose(random, body);
        packet.messages.push_back(netmail);
        continue;
      }
      EchomailSpec echo;
      echo.area = "AREA." + std::to_string(random.Below(60));
      if (kind >= 10) {
        echo.msgid = "2:201/" + std::to_string(random.Below(1000)) + " " +
                     std::to_string(serial++);
      }
      echo.body = Prose(random, body);
      echo.seen_by = "201/0 1 2 329 330 5020/100 200";
      echo.path = "5020/100 201/0";
      MessageSpec message = torv::testing::EchomailMessageSpec(echo);
      message.from = "Writer " + std::to_string(random.Below(500));
      message.subject = "Subject " + std::to_string(random.Below(5000));
      packet.messages.push_back(message);
    }
    const std::string bytes = torv::testing::PacketBytes(packet);
    char name[16];
    // Eight digits, the extension and the final null take 13 of the 16 bytes. The fixed width
    // makes the name order the writing order.
    std::snprintf(name, sizeof name, "%08x.pkt", 0x2d000000u + n);
    torv::testing::WriteBinaryFile(dir + "/" + name, bytes);
    written += bytes.size();
  }
  std::printf("%llu bytes written to %s\n",
              static_cast<unsigned long long>(written), dir.c_str());
  return 0;
}

// Seconds spent in each stage, summed over the packets of one round. The total is measured on its
// own and so also holds the work between the stages.
struct Round {
  double read = 0, crc = 0, parse = 0, keys = 0, total = 0;
};

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

int Read(const std::string& dir, int rounds) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order; sorting makes each run take the packets in the
  // same sequence.
  std::sort(names.begin(), names.end());
  torv::PosixFileSystem files(dir);
  torv::PacketReader reader;
  std::uint64_t bytes_total = 0, echomail = 0, dupes = 0;
  Round best;
  // Higher than a real round takes, so the first one replaces it.
  best.total = 1e9;
  for (int r = 0; r < rounds; ++r) {
    Round round;
    // Made anew for each round, since keys kept from the round before would all count as dupes.
    // Its construction comes before the clock starts.
    torv::DupeDatabase db;
    // The counts start over as well, so the figures printed are those of one round and not a sum.
    bytes_total = echomail = dupes = 0;
    std::string bytes;
    const auto start = Clock::now();
    for (const std::string& name : names) {
      const auto t0 = Clock::now();
      std::unique_ptr<torv::File> file;
      std::uint64_t size = 0;
      // The order matters: each call runs only if the one before it succeeded, and the read needs
      // the size. One unreadable file ends the whole run, so no figures are printed for a part of
      // the packets.
      if (!files.Open(name, torv::OpenMode::kRead, &file).ok() ||
          !file->Size(&size).ok() ||
          !file->Read(static_cast<std::size_t>(size), &bytes).ok()) {
        std::fprintf(stderr, "cannot read %s\n", name.c_str());
        return 1;
      }
      const auto t1 = Clock::now();
      const std::uint32_t crc = torv::Crc32(bytes);
      const auto t2 = Clock::now();
      const torv::PacketContents& contents = reader.Read(bytes);
      const auto t3 = Clock::now();
      // Entering the packet itself is timed together with the keys of its messages.
      db.AddPacket(torv::IdentifyPacket(name, size, crc), 143000);
      for (const torv::EchomailMessage& message : contents.echomail) {
        if (!db.AddKey(message.dupe_key, 143000)) ++dupes;
      }
      const auto t4 = Clock::now();
      // Neighbouring stages share a time stamp, so no time is lost between them.
      round.read += Seconds(t0, t1);
      round.crc += Seconds(t1, t2);
      round.parse += Seconds(t2, t3);
      round.keys += Seconds(t3, t4);
      bytes_total += bytes.size();
      echomail += contents.echomail.size();
    }
    round.total = Seconds(start, Clock::now());
    // The round is kept whole, chosen by its total, so the stage times printed belong together;
    // they are not the best of each stage.
    if (round.total < best.total) best = round;
  }
  const double mb = static_cast<double>(bytes_total) / 1e6;
  std::printf("%zu packets, %.1f MB, %llu echomail messages (%llu dupes)\n",
              names.size(), mb, static_cast<unsigned long long>(echomail),
              static_cast<unsigned long long>(dupes));
  std::printf("CRC-32 %s\n", torv::Crc32IsAccelerated()
                                 ? "folding with carry-less multiply"
                                 : "tables");
  // Each speed relates the bytes of all packets to the time of that stage alone: 20 MB in 50 ms
  // gives 400 MB/s.
  const auto line = [&](const char* what, double seconds) {
    std::printf("%-28s %8.1f ms %9.0f MB/s\n", what, seconds * 1e3,
                mb / seconds);
  };
  line("read (open, size, read)", best.read);
  line("CRC-32 of whole packets", best.crc);
  line("packet reader", best.parse);
  line("dupe keys into database", best.keys);
  line("all, best of rounds", best.total);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The mode stays empty unless a directory follows it, so argv[2] exists in both branches below.
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "write" && (argc == 4 || argc == 5)) {
    // Text that is no number counts as 0 megabytes, and then no packet is written.
    return Write(argv[2], std::atof(argv[3]),
                 argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1992);
  }
  if (mode == "read" && (argc == 3 || argc == 4)) {
    return Read(argv[2], argc == 4 ? std::atoi(argv[3]) : 5);
  }
  std::fprintf(stderr,
               "usage: %s write DIR MEGABYTES [SEED] | read DIR [ROUNDS]\n",
               argv[0]);
  // Wrong usage returns 2, which keeps it apart from the 1 for an unreadable packet.
  return 2;
}
