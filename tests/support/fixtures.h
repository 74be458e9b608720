// Builders of byte-exact binary files for tests and sample installations:
// TORV.DAT, GEcho's SETUP.GE and AREAFILE.GE.
//
// Only the bytes the programs read are fixed by these files' owners; every
// other byte is filled with a deterministic non-zero pattern (FillerByte),
// so that a reader looking at the wrong offset sees something other than
// the value it expects. Free of any test framework: a sample generator
// links this too.
#ifndef TORV_TESTS_SUPPORT_FIXTURES_H_
#define TORV_TESTS_SUPPORT_FIXTURES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/rollover.h"
#include "common/database/torv_dat.h"
#include "common/text/text.h"

namespace torv::testing {

// The filler byte at file offset `offset`: 1 + offset % 251, never zero.
char FillerByte(std::size_t offset);

// ---- TORV.DAT -------------------------------------------------------------

// An area (or header) record by its named fields.
struct AreaSpec {
  std::string echotag;  // cut to 35 characters
  char group = 'A';
  std::uint16_t area_number = 0;
  std::uint8_t passthru = 0;
  std::array<PeriodCounters, kPeriodCount + 1> periods{};  // index 1..7
  DayNumber first_date = 0;
  DayNumber run_date = 0;
  // Bytes 244..249, which the programs must copy unchanged.
  std::array<std::uint8_t, kReservedSize> reserved{};
  // Fills the EchoTag field beyond the tag, bytes the programs must also
  // keep unchanged.
  char echotag_slack = 0;
};

TorvRecord MakeArea(const AreaSpec& spec);

// An area whose every field, slack and reserved byte is set, every block begun
// on `start` with counters derived from `seed`, so that a byte changed by
// mistake shows when files are compared.
AreaSpec FilledAreaSpec(const std::string& echotag, DayNumber start,
                        std::int32_t seed);

// The area description given, its start dates made ones that the
// roll-over on Tuesday 15 December 1992, the moment of the golden
// bulletins, leaves as they are.
AreaSpec DatedForTheExampleMoment(AreaSpec spec);

// The whole file: the header, then the areas in order.
std::string TorvDatBytes(const HeaderRecord& header,
                         const std::vector<AreaRecord>& areas);

// The group letter of each area of a TORV.DAT by echotag, followed by
// " pass" for a passthru area: what the consistency passes set.
std::map<std::string, std::string> AreaKinds(std::string_view torv_dat);

// The record as a counting run on `today` leaves it: the blocks of
// `rolled` and the LastRun block started anew (StartDate today, counters
// 0), then `messages` and `dupes` added to the Total, Daily, Monthly,
// Weekly, Yearly and LastRun blocks.
TorvRecord CountedRecord(TorvRecord record, DayNumber today,
                         RolledBlocks rolled, std::int32_t messages,
                         std::int32_t dupes);

// The record a counting run appends for a new area: the tag, group,
// number and passthru flag, today in every date, the counts as
// CountedRecord adds them, every other byte zero.
TorvRecord NewAreaRecord(const std::string& echotag, char group,
                         std::uint16_t area_number, std::uint8_t passthru,
                         DayNumber today, std::int32_t messages,
                         std::int32_t dupes);

// ---- SETUP.GE -------------------------------------------------------------

struct SetupGeSpec {
  std::uint8_t log_style = 0;
  // group_names[g - 1] is the description of group g ('A' = 1). Each is
  // written zero-terminated into its 21-byte slot; a name of 21 characters
  // fills the slot without a terminator, a longer one is cut to 21.
  std::array<std::string, 26> group_names;
  // The file length: shorter than 4930 cuts the file (the named bytes past
  // the cut are lost), longer appends filler.
  std::size_t size = 4930;
};

std::string SetupGeBytes(const SetupGeSpec& spec);

// ---- AREAFILE.GE ----------------------------------------------------------

// The AreaOptions bits the fixtures set.
inline constexpr std::uint16_t kAreaOptionPassthru = 4;
inline constexpr std::uint16_t kAreaOptionHidden = 16;

struct GEchoAreaSpec {
  // Written zero-terminated at record offset 0; at most the 226 characters
  // before the group byte are written (no terminator when it fills them).
  std::string echotag;
  std::uint8_t group = 'A';
  std::uint16_t options = 0;  // kAreaOptionPassthru, kAreaOptionHidden ...
};

// The defaults are this fixture's own choice, picked so that none of them
// equals a size a reader might wrongly hard-code: the header is longer than
// its 6 bytes of fields, a record is longer than the 242 bytes read of it,
// and 9 entries follow each record (stride 256 + 9 * 10 = 346).
struct AreaFileGeSpec {
  std::uint16_t header_size = 32;   // at least 6
  std::uint16_t record_size = 256;  // below 229 cuts group and options
  std::uint16_t entry_size = 10;
  std::vector<GEchoAreaSpec> areas;
  // Drops this many bytes from the end of the file (a cut-short last
  // record, or a header cut short when nothing else is left).
  std::size_t drop_tail_bytes = 0;
};

// Throws std::invalid_argument when header_size is below 6.
std::string AreaFileGeBytes(const AreaFileGeSpec& spec);

// ---- Files ----------------------------------------------------------------

// Writes or reads a whole file as raw bytes; throws std::runtime_error on
// failure.
void WriteBinaryFile(const std::string& path, std::string_view bytes);
std::string ReadBinaryFile(const std::string& path);

}  // namespace torv::testing

#endif  // TORV_TESTS_SUPPORT_FIXTURES_H_
