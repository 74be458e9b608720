// The area listing of a bulletin: the title block and the selected areas of
// the period in one or two sections, breaking pages. The short periods
// (Daily, Yesterday, Last run) list areas with messages in the period; the
// long ones (Total, Monthly, Weekly, Yearly) list every selected area and
// add a date-range box and per-day columns.
#ifndef TORV_TEXTWRITER_AREA_REPORT_H_
#define TORV_TEXTWRITER_AREA_REPORT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/groups.h"
#include "common/database/periods.h"
#include "common/database/torv_dat.h"
#include "common/host/platform.h"
#include "common/run/config.h"
#include "textwriter/database.h"
#include "textwriter/report_file.h"
#include "textwriter/report_totals.h"

namespace torv {

// True for Total, Monthly, Weekly and Yearly.
bool IsLongPeriod(ReportPeriod period);

// The settings that choose and title the listed areas.
struct ListingSettings {
  std::string_view bbs_name;
  const std::array<bool, kGroupCount>& group_flags;
  const ExcludeList& exclude_list;
  bool one_report = false;
  bool no_passthru = false;
};

ListingSettings ListingSettingsOf(const ProgramConfig& config);

// Marks each area that the group selection and the exclude list let the
// bulletins list: the same for every bulletin, so worked out once.
void MarkSelectableAreas(std::vector<ListedArea>& areas,
                         const ListingSettings& settings);

// The numbers that end an area's row in a period (messages, dupes and, for
// the long periods, the per-day values) as the bulletins print them, and
// where each number lies in that text: the pages and the documents show
// the same numbers without the padding.
struct RowNumberText {
  // The longest such text: numbers that overflow their columns.
  static constexpr std::size_t kMaxLength = 63;
  static constexpr std::size_t kMaxFields = 4;

  char text[kMaxLength];
  std::uint8_t length = 0;
  std::uint8_t fields = 0;  // 0 until FindRowNumberFields has found them
  std::uint8_t field_begin[kMaxFields] = {};
  std::uint8_t field_end[kMaxFields] = {};

  std::string_view Text() const { return std::string_view(text, length); }
  // Number k (0 messages, 1 dupes, 2 and 3 their per-day values).
  std::string_view Field(std::size_t k) const {
    return std::string_view(text + field_begin[k],
                            field_end[k] - field_begin[k]);
  }
};

// Makes the numbers of the area's row in the period.
void MakeRowNumberText(const ListedArea& area, ReportPeriod period,
                       std::uint16_t day_count, RowNumberText* numbers);
// Finds where each number lies in the text; the bulletins, which take the
// text whole, do without.
void FindRowNumberFields(RowNumberText* numbers);

// The row numbers of one period: the same text in every flavour, so made
// for the first report of a period and taken by the others.
class RowNumbers {
 public:
  // Forgets what it holds unless it was made for the same period, day
  // count and number of areas.
  void Prepare(ReportPeriod period, std::uint16_t day_count,
               std::size_t area_count);
  // The numbers of area i of the prepared period, made the first time they
  // are asked for.
  RowNumberText& Get(std::size_t i, const ListedArea& area) {
    Entry& entry = entries_[i];
    if (entry.made_for != generation_) {
      MakeRowNumberText(area, period_, day_count_, &entry.numbers);
      entry.made_for = generation_;
    }
    return entry.numbers;
  }

 private:
  struct Entry {
    RowNumberText numbers;
    std::uint32_t made_for = 0;  // the generation it was made for
  };
  ReportPeriod period_ = kPeriodTotal;
  std::uint16_t day_count_ = 0;
  // Counts the preparations, so that forgetting writes nothing.
  std::uint32_t generation_ = 0;
  std::vector<Entry> entries_;
};

// The areas of one period.
struct AreaListing {
  ReportPeriod period;
  DayNumber start_date;  // the header's StartDate of the period
  DayNumber today;
  std::uint16_t day_count;               // PeriodDayCount
  const std::vector<ListedArea>& areas;  // marked selectable
  // Kept across the reports of a run; none: every row makes its own.
  RowNumbers* numbers = nullptr;
};

// Readies the listing's row numbers (if it keeps any) for its period.
void PrepareRowNumbers(const AreaListing& listing);

// The numbers of area i of the listing: kept ones, or made into *scratch.
inline RowNumberText& RowNumbersOf(const AreaListing& listing, std::size_t i,
                                   RowNumberText* scratch) {
  const ListedArea& area = listing.areas[i];
  if (listing.numbers != nullptr) {
    return listing.numbers->Get(i, area);
  }
  MakeRowNumberText(area, listing.period, listing.day_count, scratch);
  return *scratch;
}

// The same, with the place of each number found.
inline const RowNumberText& RowNumberFieldsOf(const AreaListing& listing,
                                              std::size_t i,
                                              RowNumberText* scratch) {
  RowNumberText& numbers = RowNumbersOf(listing, i, scratch);
  if (numbers.fields == 0) {
    FindRowNumberFields(&numbers);
  }
  return numbers;
}

// The titles of the first section and of the passthru section, followed
// by the BBS name in the bulletins.
std::string_view FirstSectionTitle(ReportPeriod period, bool one_report);
std::string_view PassthruSectionTitle(ReportPeriod period);

// True when the listing has its passthru section: neither NO_PASSTHRU nor
// ONE_REPORT.
inline bool HasPassthruSection(const ListingSettings& settings) {
  return !settings.no_passthru && !settings.one_report;
}

// Calls row(index, passthru_class) for every area a section lists, in file
// order: the passthru section lists the passthru areas, the first section
// the others (every area with ONE_REPORT, where a passthru area still
// counts as passthru). Only selectable areas are listed, and in the short
// periods only those with messages in the period.
template <typename Row>
void ForEachListedArea(const AreaListing& listing,
                       const ListingSettings& settings, bool passthru_section,
                       Row&& row) {
  const auto period = static_cast<std::size_t>(listing.period);
  const bool long_period = IsLongPeriod(listing.period);
  for (std::size_t i = 0; i < listing.areas.size(); ++i) {
    const ListedArea& area = listing.areas[i];
    const bool in_section = passthru_section
                                ? area.passthru == 1
                                : area.passthru == 0 || settings.one_report;
    if (!in_section || !area.selectable ||
        (!long_period && area.messages[period] <= 0)) {
      continue;
    }
    row(i, passthru_section || area.passthru == 1);
  }
}

// A listed area with what its row shows of the period.
struct ListedRow {
  std::size_t index;  // in the listing's areas
  const ListedArea& area;
  bool passthru_class;  // shown as passthru ("N/A" for its number)
  std::int32_t messages;
  std::int32_t dupes;
};

// ForEachListedArea, with each row counted into *totals as the bulletins
// count it.
template <typename Row>
void ForEachCountedRow(const AreaListing& listing,
                       const ListingSettings& settings, bool passthru_section,
                       ReportTotals* totals, Row&& row) {
  const auto period = static_cast<std::size_t>(listing.period);
  ForEachListedArea(
      listing, settings, passthru_section,
      [&](std::size_t index, bool passthru_class) {
        const ListedArea& area = listing.areas[index];
        const ListedRow listed{index, area, passthru_class,
                               area.messages[period], area.dupes[period]};
        totals->CountRow(passthru_class, listed.messages, listed.dupes);
        row(listed);
      });
}

// Writes the title block, centred under `program_title`, and the listing;
// gives what the rows counted.
ReportTotals WriteAreaListing(ReportFile& file, const AreaListing& listing,
                              const ListingSettings& settings,
                              std::string_view program_title, Clock& clock);

}  // namespace torv

#endif  // TORV_TEXTWRITER_AREA_REPORT_H_
