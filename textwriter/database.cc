// The report writer's bookkeeping run over TORV.DAT.
#include "textwriter/database.h"

#include <memory>
#include <string_view>

#include "common/database/database_lock.h"
#include "common/database/rollover.h"
#include "common/files/replacement.h"
#include "common/text/counters.h"
#include "common/text/cp437.h"

namespace torv {
namespace {

constexpr std::string_view kDriverDown = "\xFE TORVTWU Down.";
constexpr std::string_view kLoaderDown = "\xFE TORV Down.";

void AddToGroupTotals(const ListedArea& area, GroupTotals& totals) {
  std::array<GroupSums, kPeriodCount + 1>& sums =
      totals[static_cast<std::size_t>(GroupIndex(area.group))];
  for (ReportPeriod period : kAllPeriods) {
    const auto p = static_cast<std::size_t>(period);
    sums[p].messages = WrapAdd(sums[p].messages, area.messages[p]);
    sums[p].dupes = WrapAdd(sums[p].dupes, area.dupes[p]);
  }
}

class DatabaseUpdate {
 public:
  DatabaseUpdate(Platform& platform, const StopContext& stop,
                 const DatabaseSettings& settings,
                 const LoadedStatistics& loaded)
      : platform_(platform),
        stop_(stop),
        settings_(settings),
        loaded_(loaded),
        name_(settings.torv_path + std::string(kTorvDatName)) {}

  void Run(Statistics& stats);

 private:
  void Lock();
  std::unique_ptr<File> Open();
  HeaderRecord ReadHeader(File& file, std::uint64_t size);
  void LoadAreas(File& file, std::uint64_t size, const RollOver& roll_over,
                 Replacement& rolled, RollOverHistory& history,
                 Statistics& stats);
  [[noreturn]] void ReadingFailure(std::string_view down_line) {
    StopRun(stop_, "Error Reading " + name_, down_line, kDosReadFault);
  }

  Platform& platform_;
  const StopContext& stop_;
  const DatabaseSettings& settings_;
  const LoadedStatistics& loaded_;
  const std::string name_;
  std::unique_ptr<FileLock> lock_;
};

void DatabaseUpdate::Run(Statistics& stats) {
  const DayNumber today = Today(platform_.clock);
  if (!platform_.files.FileExists(name_)) {
    const std::string_view message =
        "Statistical *NOT* file found.  Creating new one.";
    stop_.console.WriteLine(std::string(kBullet) + std::string(message));
    stop_.log.LogLine(message);
    // The fresh header lives in memory only; the file is not created.
    stats.header = FreshHeader(today);
    if (loaded_) {
      loaded_(stats);
    }
    return;
  }

  Lock();
  std::unique_ptr<File> file = Open();
  std::uint64_t size = 0;
  Check(file->Size(&size));
  if (size / kRecordSize == 1) {
    // The log gets the console text itself here, prefix included.
    const std::string no_data = std::string(kBullet) + "No Data to list";
    stop_.log.LogLine(no_data);
    stop_.console.WriteLine(no_data);
    AbortRun(stop_, kDriverDown, 0);
  }
  const RollOver roll_over(today);
  stats.header = ReadHeader(*file, size);
  RollOverHistory history(platform_.files, stop_, settings_.history,
                          kDriverDown);
  const HeaderRecord header_read = stats.header;
  history.Rolled(header_read,
                 roll_over.Apply(stats.header, RecordKind::kHeader),
                 RecordKind::kHeader);
  stats.header.SetRunDate(today);

  Replacement rolled(platform_.files, name_, kScratchName);
  Check(rolled.Create());
  rolled.Write(stats.header.bytes());
  LoadAreas(*file, size, roll_over, rolled, history, stats);
}

void DatabaseUpdate::Lock() {
  const Status status = LockDatabase(
      platform_,
      [this](std::string_view line) {
        stop_.console.WriteLine(std::string(kBullet) + std::string(line));
        stop_.log.LogLine(line);
      },
      settings_.torv_path, settings_.lock_wait_seconds, &lock_);
  if (status.code() == kDosSharingViolation) {
    StopRun(stop_, "TORV.DAT is in use by another program", kDriverDown,
            kDosSharingViolation);
  }
  Check(status);
}

std::unique_ptr<File> DatabaseUpdate::Open() {
  std::unique_ptr<File> file;
  const Status status =
      platform_.files.Open(name_, OpenMode::kReadWrite, &file);
  if (!status.ok()) {
    StopRun(stop_, "Error Opening " + name_, kDriverDown, status.code());
  }
  return file;
}

HeaderRecord DatabaseUpdate::ReadHeader(File& file, std::uint64_t size) {
  std::string bytes;
  if (size < kRecordSize || !file.Seek(0).ok() ||
      !file.Read(kRecordSize, &bytes).ok() || bytes.size() != kRecordSize) {
    ReadingFailure(kDriverDown);
  }
  return HeaderRecord(bytes);
}

void DatabaseUpdate::LoadAreas(File& file, std::uint64_t size,
                               const RollOver& roll_over, Replacement& rolled,
                               RollOverHistory& history, Statistics& stats) {
  Console& console = stop_.console;
  const std::string_view reading = "Reading Statistical Information from Disk.";
  console.WriteLine(std::string(kBullet) + std::string(reading));
  stop_.log.LogLine(reading);

  RecordReader reader(file, size, 1);
  const std::uint64_t area_count = reader.whole_records() - 1;
  const std::string of_n = " of " + std::to_string(area_count);
  console.StartProgress(std::string(kBullet) + "Reading Record: ");
  console.UpdateProgress("1" + of_n);
  stats.areas.reserve(static_cast<std::size_t>(area_count));

  std::string block;
  for (;;) {
    if (!reader.Next(&block).ok()) {
      console.EndProgress();
      // Nothing is put in place: every record stays as it was.
      ReadingFailure(kLoaderDown);
    }
    if (block.empty()) {
      break;
    }
    for (std::size_t at = 0; at < block.size(); at += kRecordSize) {
      const std::string_view read =
          std::string_view(block).substr(at, kRecordSize);
      AreaRecord record(read);
      const RolledBlocks rolled_blocks =
          roll_over.Apply(record, RecordKind::kArea);
      if (rolled_blocks.daily || rolled_blocks.monthly) {
        history.Rolled(AreaRecord(read), rolled_blocks, RecordKind::kArea);
      }
      rolled.Write(record.bytes());
      const ListedArea& area = stats.areas.emplace_back(ListedAreaOf(record));
      AddToGroupTotals(area, stats.group_totals);
    }
    console.UpdateProgress(std::to_string(stats.areas.size()) + of_n);
    StopIfSignalled(platform_.signals);
  }

  // A piece too short to be a record ends the file: it is kept as it is
  // behind the rolled records, and then stops the run.
  std::string piece;
  const bool damaged = !reader.ReadTrailingPiece(&piece).ok() || !piece.empty();
  if (damaged && piece.empty()) {
    console.EndProgress();
    ReadingFailure(kLoaderDown);
  }
  rolled.Write(piece);
  StopIfSignalled(platform_.signals);
  // Also with a trailing piece: the rolled records go in place all the same.
  // Before the reports begin, as some read what it adds.
  history.Commit(roll_over.today(), [&console] { console.EndProgress(); });
  if (!damaged && loaded_) {
    loaded_(stats);
  }
  rolled.Commit(Durability::kSynced);
  Check(file.Close());
  lock_.reset();
  console.EndProgress();
  if (damaged) {
    ReadingFailure(kLoaderDown);
  }
}

}  // namespace

ListedArea ListedAreaOf(const AreaRecord& record) {
  ListedArea area;
  const std::string_view tag = record.EchoTagView();
  tag.copy(area.echo_tag, tag.size());
  area.echo_tag_length = static_cast<std::uint8_t>(tag.size());
  // The bulletins take a stray group byte as "?"; the file keeps it.
  area.group = CorrectedGroup(record.Group());
  area.passthru = record.Passthru();
  area.area_number = record.AreaNumber();
  area.counted_since = record.StartDate(kPeriodTotal);
  for (ReportPeriod period : kAllPeriods) {
    const auto p = static_cast<std::size_t>(period);
    area.messages[p] = record.Messages(period);
    area.dupes[p] = record.Dupes(period);
  }
  return area;
}

Statistics UpdateDatabase(Platform& platform, const StopContext& stop,
                          const DatabaseSettings& settings) {
  Statistics stats;
  UpdateDatabase(platform, stop, settings, &stats, {});
  return stats;
}

void UpdateDatabase(Platform& platform, const StopContext& stop,
                    const DatabaseSettings& settings, Statistics* stats,
                    const LoadedStatistics& loaded) {
  DatabaseUpdate(platform, stop, settings, loaded).Run(*stats);
}

}  // namespace torv
