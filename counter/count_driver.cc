// The run of the counting program.
#include "counter/count_driver.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "common/database/database_lock.h"
#include "common/database/torv_dat.h"
#include "common/files/replacement.h"
#include "common/run/activity_log.h"
#include "common/run/roll_over_history.h"
#include "common/sources/area_source.h"
#include "common/sources/echo_areas.h"
#include "common/text/cp437.h"
#include "counter/bundle.h"
#include "counter/count_config.h"
#include "counter/counted_database.h"
#include "counter/crc32.h"
#include "counter/dupe_db.h"
#include "counter/inbound.h"
#include "counter/packet.h"
#include "counter/run_tally.h"

namespace torv {

// "\342" is the byte 0xE2, the Γ of code page 437, in the version texts.
const ProgramIdentity& CounterIdentity() {
  static const ProgramIdentity identity{
      "TORV Echomail Counting Utility (TORVECU) v1.10.\3421",
      "TORVECU",
      "TORVECU 1.10.\3421",
      "TORVCOUNT",
      {"   PACKET          Counts the echomail of this packet file",
       "   DIRECTORY       Counts the echomail of every *.PKT file in it"},
      " TORVECU down.",
  };
  return identity;
}

namespace {

constexpr std::string_view kDown = "\xFE TORVECU Down.";

// "1 packet", "2 packets".
std::string Quantity(std::uint64_t n, std::string_view noun) {
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

// Why an inbound file was not read.
struct Unread {
  bool too_large = false;  // refused unread for its size
  std::string why;
  int status = 0;
};

// How a packet inside a bundle is named in the lines.
std::string BundledPacketLabel(std::string_view name,
                               const std::string& bundle) {
  return ShownEntryName(name) + " in " + bundle;
}

class CountRun {
 public:
  CountRun(Platform& platform, const StartUp& start,
           const CountConfig& count_config, ActivityLog& log)
      : platform_(platform),
        files_(platform.files),
        console_(platform.console),
        config_(start.config),
        count_config_(count_config),
        source_(*start.source),
        log_(log),
        stop_{platform.console, log, start.start_colour},
        today_(Today(platform.clock)),
        database_name_(config_.torv_path + std::string(kTorvDatName)),
        dupes_name_(config_.torv_path + std::string(kDupeDbName)) {}

  int Run(const std::vector<std::string>& arguments);

 private:
  // A status line, also logged; a warning is shown in light red.
  void Announce(std::string_view message);
  void Warn(std::string_view message);
  void EndProgress();
  void NoteFailure(int status) {
    if (status_ == 0) {
      status_ = status;
    }
  }
  void Finish();

  void Lock();
  CountedDatabase LoadDatabase();
  void LoadDupes();
  // Reads an inbound file whole into *bytes; nothing when it was read.
  std::optional<Unread> ReadWhole(const std::string& path, std::string* bytes);
  void CountPacketFile(const std::string& path);
  void CountBundle(const std::string& path);
  // Counts the packet `bytes`, known by `name` and shown as `label`.
  void CountPacket(const std::string& label, std::string_view name,
                   std::string_view bytes);
  void NotCounted(const std::string& label, std::string_view what,
                  std::string_view why, int status);
  void BundleNotCounted(const std::string& path, std::string_view why,
                        int status);
  void UpdateDatabase(CountedDatabase& database, RollOverHistory& history);
  void WriteBack(const CountedDatabase* database, RollOverHistory* history);

  Platform& platform_;
  FileSystem& files_;
  Console& console_;
  const ProgramConfig& config_;
  const CountConfig& count_config_;
  AreaSource& source_;
  ActivityLog& log_;
  const StopContext stop_;
  const DayNumber today_;
  const std::string database_name_;
  const std::string dupes_name_;

  std::unique_ptr<FileLock> lock_;
  DupeDatabase dupes_;
  PacketReader reader_;
  BundleReader bundle_reader_;
  RunTally tally_;
  std::string file_;  // the bytes of the packet file or bundle being read
  bool progress_shown_ = false;
  std::uint32_t counted_ = 0;
  std::uint32_t skipped_ = 0;
  std::uint32_t failed_ = 0;
  std::uint32_t bundles_read_ = 0;
  std::uint32_t bundles_failed_ = 0;
  std::uint32_t new_areas_ = 0;
  int status_ = 0;  // of the first packet not counted
};

void CountRun::EndProgress() {
  if (!progress_shown_) {
    return;
  }
  console_.EndProgress();
  progress_shown_ = false;
}

void CountRun::Announce(std::string_view message) {
  // The counter line ends where a packet has something to say.
  EndProgress();
  console_.WriteLine(std::string(kBullet) + std::string(message));
  log_.LogLine(message);
}

void CountRun::Warn(std::string_view message) {
  EndProgress();
  console_.SetColour(kColourLightRed);
  Announce(message);
  console_.SetColour(kColourLightGrey);
}

void CountRun::Finish() {
  console_.WriteLine(std::string(kBullet) + "TORVECU Done.");
  log_.LogRunEnd();
  console_.SetColour(stop_.start_colour);
}

int CountRun::Run(const std::vector<std::string>& arguments) {
  const InboundFiles inbound = FindInboundFiles(files_, arguments);
  for (const InboundProblem& problem : inbound.problems) {
    Warn("Cannot read " + problem.name + ": " +
         DosErrorText(problem.status.code()));
    NoteFailure(problem.status.code());
  }
  if (inbound.files.empty()) {
    if (inbound.problems.empty()) {
      Announce("Nothing to do");
    }
    Finish();
    return status_;
  }

  Lock();
  CountedDatabase database = LoadDatabase();
  LoadDupes();
  dupes_.Expire(today_, count_config_.dupe_days);

  // With bundles among them the counter counts files, not packets.
  const std::string counting =
      inbound.HasBundles() ? "Counting File: " : "Counting Packet: ";
  const std::string of_n = " of " + std::to_string(inbound.files.size());
  for (std::size_t i = 0; i < inbound.files.size(); ++i) {
    StopIfSignalled(platform_.signals);
    if (!progress_shown_) {
      console_.StartProgress(std::string(kBullet) + counting);
      progress_shown_ = true;
    }
    console_.UpdateProgress(std::to_string(i + 1) + of_n);
    const InboundFile& file = inbound.files[i];
    if (file.kind == InboundKind::kBundle) {
      CountBundle(file.path);
    } else {
      CountPacketFile(file.path);
    }
  }
  EndProgress();
  StopIfSignalled(platform_.signals);

  // A run that counted nothing leaves TORV.DAT as it was, so that its
  // LastRun blocks keep the latest run that did.
  if (counted_ > 0) {
    // Only a run that counted rolls the database over, and so the history.
    RollOverHistory history(files_, stop_, HistorySettingsOf(config_), kDown);
    UpdateDatabase(database, history);
    WriteBack(&database, &history);
  } else {
    WriteBack(nullptr, nullptr);
  }
  lock_.reset();

  Announce("Counted " + Quantity(counted_, "packet") + ": " +
           Quantity(tally_.messages(), "message") + ", " +
           Quantity(tally_.dupes(), "dupe") + ", " +
           Quantity(new_areas_, "new area"));
  if (bundles_read_ > 0) {
    Announce(Quantity(bundles_read_, "bundle") + " read");
  }
  if (skipped_ > 0) {
    Announce(Quantity(skipped_, "packet") + " counted before, skipped");
  }
  if (tally_.bad_area_lines() > 0) {
    Announce(Quantity(tally_.bad_area_lines(), "message") +
             " with a bad AREA line, not counted");
  }
  if (failed_ > 0) {
    Warn(Quantity(failed_, "packet") + " damaged or unreadable, not counted");
  }
  if (bundles_failed_ > 0) {
    Warn(Quantity(bundles_failed_, "bundle") +
         " damaged or unreadable, not counted");
  }
  Finish();
  return status_;
}

void CountRun::Lock() {
  const Status status = LockDatabase(
      platform_, [this](std::string_view line) { Announce(line); },
      config_.torv_path, config_.lock_wait_seconds, &lock_);
  if (status.code() == kDosSharingViolation) {
    StopRun(stop_, "TORV.DAT is in use by another program", kDown,
            kDosSharingViolation);
  }
  Check(status);
}

CountedDatabase CountRun::LoadDatabase() {
  if (!files_.FileExists(database_name_)) {
    // Created when the run counts a packet.
    Announce("Statistical *NOT* file found.  Creating new one.");
    return CountedDatabase::Fresh(today_);
  }
  Announce("Reading Statistical Information from Disk.");
  // Opened for writing although only read: a TORV.DAT that could not be
  // written in place (read-only) is not replaced either.
  std::unique_ptr<File> file;
  const Status opened =
      files_.Open(database_name_, OpenMode::kReadWrite, &file);
  if (!opened.ok()) {
    StopRun(stop_, "Error Opening " + database_name_, kDown, opened.code());
  }
  std::uint64_t size = 0;
  Check(file->Size(&size));
  std::string bytes;
  // No whole header record, a piece shorter than a record at the end, or
  // a failed read: nothing is counted into a database not read whole.
  if (size < kRecordSize || size % kRecordSize != 0 ||
      !file->Read(static_cast<std::size_t>(size), &bytes).ok() ||
      bytes.size() != size) {
    StopRun(stop_, "Error Reading " + database_name_, kDown, kDosReadFault);
  }
  Check(file->Close());
  return CountedDatabase(std::move(bytes));
}

void CountRun::LoadDupes() {
  std::string problem;
  const Status loaded =
      DupeDatabase::Load(files_, dupes_name_, &dupes_, &problem);
  if (!loaded.ok() && !problem.empty()) {
    StopRun(stop_, "Error Reading " + dupes_name_ + ": " + problem, kDown,
            kDosReadFault);
  }
  Check(loaded);
}

void CountRun::NotCounted(const std::string& label, std::string_view what,
                          std::string_view why, int status) {
  Warn("Packet " + label + " " + std::string(what) +
       ", not counted: " + std::string(why));
  ++failed_;
  NoteFailure(status);
}

void CountRun::BundleNotCounted(const std::string& path, std::string_view why,
                                int status) {
  Warn("Bundle " + path + " not counted: " + std::string(why));
  ++bundles_failed_;
  NoteFailure(status);
}

std::optional<Unread> CountRun::ReadWhole(const std::string& path,
                                          std::string* bytes) {
  std::unique_ptr<File> file;
  std::uint64_t size = 0;
  Status status = files_.Open(path, OpenMode::kRead, &file);
  if (status.ok()) {
    status = file->Size(&size);
  }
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
  if (!status.ok()) {
    return Unread{false, DosErrorText(status.code()), status.code()};
  }
  return std::nullopt;
}

void CountRun::CountPacketFile(const std::string& path) {
  const std::optional<Unread> unread = ReadWhole(path, &file_);
  if (unread) {
    NotCounted(path, unread->too_large ? "damaged" : "unreadable", unread->why,
               unread->status);
    return;
  }
  CountPacket(path, path, file_);
}

void CountRun::CountBundle(const std::string& path) {
  const std::optional<Unread> unread = ReadWhole(path, &file_);
  if (unread) {
    BundleNotCounted(path, unread->why, unread->status);
    return;
  }
  std::string problem;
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
  ++bundles_read_;
}

void CountRun::CountPacket(const std::string& label, std::string_view name,
                           std::string_view bytes) {
  const PacketIdentity identity =
      IdentifyPacket(name, bytes.size(), Crc32(bytes));
  if (dupes_.HasPacket(identity)) {
    // Met again: remembered from today on, so that a packet a tosser keeps
    // in its inbound is never counted twice.
    dupes_.AddPacket(identity, today_);
    ++skipped_;
    Announce("Packet " + label + " counted before, skipped");
    return;
  }
  const PacketContents& contents = reader_.Read(bytes);
  if (contents.damaged()) {
    NotCounted(label, "damaged", contents.damage, kDosReadFault);
    return;
  }
  tally_.CountPacket(contents, dupes_, today_);
  dupes_.AddPacket(identity, today_);
  ++counted_;
}

void CountRun::UpdateDatabase(CountedDatabase& database,
                              RollOverHistory& history) {
  const std::vector<int> unmatched = database.Count(
      tally_, today_,
      [&history](const TorvRecord& before, const RolledBlocks& rolled,
                 RecordKind kind) { history.Rolled(before, rolled, kind); });
  if (unmatched.empty()) {
    return;
  }
  // The processor's areas only tell the group and passthru status of new
  // areas, which torvutil can also put right later: the run goes on
  // without them.
  SourcedAreas sourced;
  try {
    sourced = source_.Areas();
  } catch (const SourceFailure& failure) {
    if (!failure.absent()) {
      Warn(failure.message() + "; new areas get group ?");
    }
  } catch (const IoFailure& failure) {
    Warn("Error reading " + failure.status().file() +
         "; new areas get group ?");
  }
  for (const std::string& note : sourced.notes) {
    Announce(note);
  }
  const EchoAreaIndex index(sourced.areas);
  for (int i : unmatched) {
    const TalliedArea& area = tally_.areas()[static_cast<std::size_t>(i)];
    NewAreaFields fields{area.echo_tag, '?', 0};
    const EchoArea* known = index.Find(area.echo_tag);
    if (known != nullptr) {
      fields.group = static_cast<char>(known->group);
      fields.passthru = known->passthru;
    }
    const std::uint16_t number = database.AddArea(fields, area, today_);
    ++new_areas_;
    std::string line = "New area " + area.echo_tag.substr(0, kMaxEchoTag) +
                       ": number " + std::to_string(number) + ", group " +
                       std::string(1, fields.group);
    if (known == nullptr) {
      line += " (not in " + source_.AreaFileName() + ")";
    }
    if (fields.passthru != 0) {
      line += ", passthru";
    }
    Announce(line);
  }
}

void CountRun::WriteBack(const CountedDatabase* database,
                         RollOverHistory* history) {
  // Packets only met again change no count, but the days they were met.
  if (database == nullptr && skipped_ == 0) {
    return;
  }
  if (database != nullptr) {
    Announce("Writing Statistical Information to Disk.");
  }
  // Both scratch files are complete and on the disk before either is
  // renamed. TORV.DAT goes first: should the run fail between the two
  // renames, the packets of this run are counted again by the next one,
  // rather than never.
  std::optional<Replacement> new_database;
  if (database != nullptr) {
    new_database.emplace(files_, database_name_, kScratchName);
    Check(new_database->Create());
    new_database->Write(database->bytes());
  }
  Replacement new_dupes(files_, dupes_name_, kDupeDbScratchName);
  Check(new_dupes.Create());
  new_dupes.Write(dupes_.Encode());
  if (new_database) {
    new_database->Finish(Durability::kSynced);
  }
  new_dupes.Finish(Durability::kSynced);
  StopIfSignalled(platform_.signals);
  if (history != nullptr) {
    history->Commit(today_);
  }
  if (new_database) {
    new_database->Commit(Durability::kSynced);
  }
  new_dupes.Commit(Durability::kSynced);
}

}  // namespace

int RunTorvCount(const std::vector<std::string>& args, Platform& platform) {
  return RunGuarded(platform.console, "torvcount", [&] {
    const ProgramIdentity& identity = CounterIdentity();
    CountConfig count_config;
    CountKeys count_keys(&count_config);
    const StartUp start = StartProgram(args, platform, identity, &count_keys);
    ActivityLog log(platform.files, platform.clock, start.config.log_file,
                    start.log_style, identity.short_name, identity.version,
                    platform.signals);
    log.LogRunStart();
    ShowBanner(platform.console, identity);
    const std::vector<std::string> arguments(args.begin() + 1, args.end());
    return CountRun(platform, start, count_config, log).Run(arguments);
  });
}

}  // namespace torv
