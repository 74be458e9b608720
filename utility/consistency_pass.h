// The two consistency passes that bring TORV.DAT back in line with the
// echomail processor's areas: the group pass and the passthru pass.
//
// A pass reads TORV.DAT in large blocks through the run's database session
// and writes the header and the corrected area records in full to the
// scratch file TORV.### beside it. Once that file is flushed to the disk it
// is renamed over TORV.DAT in one step, so TORV.DAT is at every moment the
// complete old or the complete new database; it is never deleted or written
// in place. The caller holds the lock on TORV.LCK.
#ifndef TORV_UTILITY_CONSISTENCY_PASS_H_
#define TORV_UTILITY_CONSISTENCY_PASS_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/run/database_session.h"
#include "common/sources/area_source.h"
#include "common/sources/echo_areas.h"

namespace torv {

// The processor's areas and their echotag index, read when the first pass
// of a run needs them and kept for the second: the file is read and indexed
// once per run. What the reading has to tell (a group name without a
// letter) goes to `note`, once.
class AreaIndexCache {
 public:
  AreaIndexCache(AreaSource& source,
                 std::function<void(std::string_view)> note = {})
      : source_(source), note_(std::move(note)) {}
  AreaIndexCache(const AreaIndexCache&) = delete;
  AreaIndexCache& operator=(const AreaIndexCache&) = delete;

  // The index, reading the areas on the first call (its failures are the
  // source's: SourceFailure, or IoFailure).
  const EchoAreaIndex& Index();

 private:
  AreaSource& source_;
  std::function<void(std::string_view)> note_;
  EchoAreaList areas_;
  std::optional<EchoAreaIndex> index_;  // refers to areas_
};

// Gives every area the group the processor has for it and drops the areas
// it does not know (or GEcho knows with group byte 254).
//
// Both passes fail as follows: the processor's file that cannot be used
// throws its SourceFailure, which the caller reports; every other failed file
// operation throws IoFailure with its DOS number. A missing TORV.DAT is
// file-not-found (2); a TORV.DAT without a whole header record, or whose length
// is not a multiple of 250, is a read fault (100) on TORV.DAT; a TORV.DAT that
// cannot be opened for writing is refused (access denied, 5). On every
// failure TORV.DAT is a whole database (the old one unless the rename has
// already happened) and TORV.### is removed. A signal ends the pass at the
// next block (128 + its number), likewise.
void GroupCheckPass(DatabaseSession& session, AreaIndexCache& areas);

// Gives every area the passthru status the processor has for it; the areas
// it does not know stay, marked passthru.
void PassthruCheckPass(DatabaseSession& session, AreaIndexCache& areas);

}  // namespace torv

#endif  // TORV_UTILITY_CONSISTENCY_PASS_H_
