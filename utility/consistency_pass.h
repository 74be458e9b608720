// The two consistency passes that bring TORV.DAT back in line with GEcho's
// area file: the group pass and the passthru pass.
//
// A pass reads TORV.DAT in large blocks and writes the header and the
// corrected area records in full to the scratch file TORV.### beside it.
// Once that file is flushed to the disk it is renamed over TORV.DAT in one
// step, so TORV.DAT is at every moment the complete old or the complete new
// database; it is never deleted or written in place. The caller holds the
// lock on TORV.LCK.
#ifndef TORV_UTILITY_CONSISTENCY_PASS_H_
#define TORV_UTILITY_CONSISTENCY_PASS_H_

#include <optional>
#include <string>

#include "common/config.h"
#include "common/gecho_areas.h"
#include "common/platform.h"

namespace torv {

// GEcho's areas and their echotag index, read from AREAFILE.GE when the
// first pass of a run needs them and kept for the second: the file is read
// and indexed once per run.
class GEchoAreaSource {
 public:
  GEchoAreaSource() = default;
  GEchoAreaSource(const GEchoAreaSource&) = delete;
  GEchoAreaSource& operator=(const GEchoAreaSource&) = delete;

  // The index, reading the file on the first call (its failures as
  // ReadGEchoAreaFile's).
  const GEchoAreaIndex& Index(FileSystem& files, Console& console,
                              const std::string& gecho_path);

 private:
  GEchoAreaList areas_;
  std::optional<GEchoAreaIndex> index_;  // refers to areas_
};

// Gives every area the group GEcho has for it and drops the areas GEcho
// does not know (or knows with group byte 254).
//
// Both passes fail as follows: AREAFILE.GE failures show their line and
// throw ExitRequest(255); every other failed file operation throws
// IoFailure with its DOS number. A missing TORV.DAT is file-not-found (2);
// a TORV.DAT without a whole header record, or whose length is not a
// multiple of 250, is a read fault (100) on TORV.DAT; a TORV.DAT that
// cannot be opened for writing is refused (access denied, 5). On every
// failure TORV.DAT is a whole database (the old one unless the rename has
// already happened) and TORV.### is removed. A signal ends the pass at the
// next block (128 + its number), likewise.
void GroupCheckPass(Platform& platform, const ProgramConfig& config,
                    GEchoAreaSource& gecho_areas);

// Gives every area the passthru status GEcho has for it; the areas GEcho
// does not know stay, marked passthru.
void PassthruCheckPass(Platform& platform, const ProgramConfig& config,
                       GEchoAreaSource& gecho_areas);

}  // namespace torv

#endif  // TORV_UTILITY_CONSISTENCY_PASS_H_
