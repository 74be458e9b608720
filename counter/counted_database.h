// TORV.DAT as a counting run changes it, held in memory: every record
// rolled over, the LastRun blocks started anew, the run's counts added, and
// a record appended for each area the database did not have.
#ifndef TORV_COUNTER_COUNTED_DATABASE_H_
#define TORV_COUNTER_COUNTED_DATABASE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/torv_dat.h"
#include "counter/run_tally.h"

namespace torv {

class DatabaseSession;

// What a new record is made of.
struct NewAreaFields {
  std::string echo_tag;  // cut to 35 characters when stored
  char group = '?';
  std::uint8_t passthru = 0;
};

class CountedDatabase {
 public:
  // The bytes of an existing TORV.DAT: a header record and area records,
  // whole records only.
  explicit CountedDatabase(std::string bytes);
  // The database of a system without TORV.DAT: the fresh header alone.
  static CountedDatabase Fresh(DayNumber today);

  // Rolls every record over to the session's today, starts
  // the LastRun block of every record anew, adds each area's messages and
  // dupes to its Total, Daily, Monthly, Weekly, Yearly and LastRun blocks
  // and the sums of the run to those of the header. An area of the run
  // goes to the first record whose echotag, upper-cased, is its own.
  // Gives the indexes into tally.areas() of the areas no record stands
  // for, in the order the run met them. Called once.
  std::vector<int> Count(const RunTally& tally, const DatabaseSession& session);

  // Appends the record of a new area with the counts of `area`: today in
  // every date, the area number one above the highest so far (at most
  // 65,535), everything else zero. Returns its area number.
  std::uint16_t AddArea(const NewAreaFields& fields, const TalliedArea& area,
                        DayNumber today);

  // The whole file.
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::uint16_t highest_area_number_ = 0;
};

}  // namespace torv

#endif  // TORV_COUNTER_COUNTED_DATABASE_H_
