// The report writer's bookkeeping run over TORV.DAT.
#include "textwriter/database.h"

#include <memory>
#include <string_view>

#include "common/database/rollover.h"
#include "common/files/replacement.h"
#include "common/text/counters.h"
#include "common/text/cp437.h"

namespace torv {
namespace {

// Runs for every area record before any group selection or exclusion is looked at, so the sums
// don't depend on which areas a bulletin lists. WrapAdd stands in for a plain +, whose signed
// overflow would be undefined behaviour.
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
  DatabaseUpdate(DatabaseSession& session, Platform& platform,
                 const HistorySettings& history, const LoadedStatistics& loaded)
      : session_(session),
        platform_(platform),
        stop_(session.stop()),
        history_(history),
        loaded_(loaded) {}

  void Run(Statistics& stats);

 private:
  HeaderRecord ReadHeader();
  void LoadAreas(Replacement& rolled, Statistics& stats);
  [[noreturn]] void ReadingFailure(std::string_view down_line) {
    StopRun(stop_, "Error Reading " + session_.name(), down_line,
            kDosReadFault);
  }

  DatabaseSession& session_;
  Platform& platform_;
  const StopContext& stop_;
  const HistorySettings& history_;
  const LoadedStatistics& loaded_;
};

void DatabaseUpdate::Run(Statistics& stats) {
  if (!session_.Exists()) {
    const std::string_view message =
        "Statistical *NOT* file found.  Creating new one.";
    stop_.console.WriteLine(std::string(kBullet) + std::string(message));
    stop_.log.LogLine(message);
    // The fresh header lives in memory only; the file is not created.
    stats.header = FreshHeader(session_.today());
    if (loaded_) {
      loaded_(stats);
    }
    return;
  }

  session_.Lock();
  const Status opened = session_.Open();
  if (!opened.ok()) {
    StopRun(stop_, "Error Opening " + session_.name(), session_.down_line(),
            opened.code());
  }
  if (session_.size() / kRecordSize == 1) {
    // The log gets the console text itself here, prefix included.
    const std::string no_data = std::string(kBullet) + "No Data to list";
    stop_.log.LogLine(no_data);
    stop_.console.WriteLine(no_data);
    AbortRun(stop_, session_.down_line(), 0);
  }
  stats.header = ReadHeader();
  // The history records what the roll-over finishes, from the header on.
  Console& console = stop_.console;
  RollOverHistory history(session_, history_,
                          [&console] { console.EndProgress(); });
  session_.RollOver(stats.header, RecordKind::kHeader);
  stats.header.SetRunDate(session_.today());

  Replacement& rolled = session_.Rewrite();
  rolled.Write(stats.header.bytes());
  LoadAreas(rolled, stats);
}

HeaderRecord DatabaseUpdate::ReadHeader() {
  File& file = session_.file();
  std::string bytes;
  if (session_.size() < kRecordSize || !file.Seek(0).ok() ||
      !file.Read(kRecordSize, &bytes).ok() || bytes.size() != kRecordSize) {
    ReadingFailure(session_.down_line());
  }
  return HeaderRecord(bytes);
}

void DatabaseUpdate::LoadAreas(Replacement& rolled, Statistics& stats) {
  Console& console = stop_.console;
  const std::string_view reading = "Reading Statistical Information from Disk.";
  console.WriteLine(std::string(kBullet) + std::string(reading));
  stop_.log.LogLine(reading);

  const std::uint64_t area_count = session_.size() / kRecordSize - 1;
  const std::string of_n = " of " + std::to_string(area_count);
  console.StartProgress(std::string(kBullet) + "Reading Record: ");
  console.UpdateProgress("1" + of_n);
  stats.areas.reserve(static_cast<std::size_t>(area_count));

  // A piece too short to be a record ends the file: it is kept as it is
  // behind the rolled records, and then stops the run.
  std::string piece;
  const Status read = session_.ReadBlocks(
      1,
      [&](std::string& block) {
        for (std::size_t at = 0; at < block.size(); at += kRecordSize) {
          AreaRecord record(std::string_view(block).substr(at, kRecordSize));
          session_.RollOver(record, RecordKind::kArea);
          rolled.Write(record.bytes());
          const ListedArea& area =
              stats.areas.emplace_back(ListedAreaOf(record));
          AddToGroupTotals(area, stats.group_totals);
        }
        console.UpdateProgress(std::to_string(stats.areas.size()) + of_n);
        StopIfSignalled(platform_.signals);
      },
      &piece);
  const bool damaged = !read.ok() || !piece.empty();
  if (damaged && piece.empty()) {
    console.EndProgress();
    // Nothing is put in place: every record stays as it was.
    ReadingFailure(kReportWriterDown);
  }
  rolled.Write(piece);
  StopIfSignalled(platform_.signals);
  // The history is committed before the reports begin when some read what
  // it adds (else while they are made, as TORV.### goes to the disk); also
  // with a trailing piece, as the rolled records go in place all the same.
  if (history_.read_by_reports) {
    session_.EndReading();
  }
  if (!damaged && loaded_) {
    loaded_(stats);
  }
  session_.Commit();
  session_.Close();
  session_.Unlock();
  console.EndProgress();
  if (damaged) {
    ReadingFailure(kReportWriterDown);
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

void UpdateDatabase(Platform& platform, const StopContext& stop,
                    std::string_view down_line,
                    const DatabaseSettings& settings,
                    const HistorySettings& history, Statistics* stats,
                    const LoadedStatistics& loaded) {
  DatabaseSession session(
      platform, stop, down_line, settings, [&stop](std::string_view line) {
        stop.console.WriteLine(std::string(kBullet) + std::string(line));
        stop.log.LogLine(line);
      });
  DatabaseUpdate(session, platform, history, loaded).Run(*stats);
}

}  // namespace torv
