// The group and passthru passes over TORV.DAT.
#include "utility/consistency_pass.h"

#include <cstdint>
#include <memory>
#include <string>

#include "common/program.h"
#include "common/status.h"
#include "common/torv_dat.h"
#include "utility/gecho_areas.h"

namespace torv {

namespace {

enum class PassKind { kGroup, kPassthru };

// Reads record n of TORV.DAT; a record that does not come back whole is a
// read fault, so a damaged file stops the pass before anything is replaced
// instead of losing its tail.
TorvRecord ReadWholeRecord(TorvDatFile& database, std::uint64_t n,
                           const std::string& name) {
  TorvRecord record;
  bool complete = false;
  Check(database.ReadRecord(n, &record, &complete));
  if (!complete) throw IoFailure(Status::Error(kDosReadFault, name));
  return record;
}

void RunPass(FileSystem& files, Console& console, const ProgramConfig& config,
             PassKind kind) {
  const std::string database_name =
      config.torv_path + std::string(kTorvDatName);
  const std::string scratch_name = config.torv_path + std::string(kScratchName);

  std::unique_ptr<File> file;
  Check(files.Open(database_name, OpenMode::kRead, &file));
  TorvDatFile database(std::move(file));
  std::uint64_t size = 0;
  Check(database.Size(&size));
  Check(files.Open(scratch_name, OpenMode::kCreate, &file));
  TorvDatFile scratch(std::move(file));

  Check(scratch.WriteRecord(0, ReadWholeRecord(database, 0, database_name)));

  const GEchoAreaList gecho_areas =
      ReadGEchoAreaFile(files, console, config.gecho_path);
  const GEchoAreaIndex index(gecho_areas);

  const std::string of_n = " of " + std::to_string(size / kRecordSize - 1);
  console.StartProgress(std::string(kBullet) + "Processing Area: ");
  std::uint64_t written = 1;
  // The end test looks at bytes, so a trailing piece shorter than a record
  // is read, found short, and fails the pass.
  for (std::uint64_t i = 1; size > kRecordSize * i; ++i) {
    TorvRecord record = ReadWholeRecord(database, i, database_name);
    console.UpdateProgress(std::to_string(i) + of_n);
    const std::string echo_tag = record.EchoTag();
    if (kind == PassKind::kGroup) {
      const std::uint8_t group = GEchoGroupOf(index, echo_tag);
      if (group == kNoGEchoGroup) continue;
      record.SetGroup(static_cast<char>(group));
    } else {
      record.SetPassthru(GEchoPassthruOf(index, echo_tag));
    }
    Check(scratch.WriteRecord(written++, record));
  }
  console.EndProgress();

  Check(scratch.Sync());
  Check(scratch.Close());
  Check(database.Close());
  Check(files.Replace(scratch_name, database_name));
  // TORV.### is gone once it has become TORV.DAT.
  console.WriteLine(std::string(kBullet) + "Erasing " +
                    std::string(kScratchName));
}

}  // namespace

void GroupCheckPass(FileSystem& files, Console& console,
                    const ProgramConfig& config) {
  RunPass(files, console, config, PassKind::kGroup);
}

void PassthruCheckPass(FileSystem& files, Console& console,
                       const ProgramConfig& config) {
  RunPass(files, console, config, PassKind::kPassthru);
}

}  // namespace torv
