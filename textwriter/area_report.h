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

#include "common/calendar.h"
#include "common/config.h"
#include "common/groups.h"
#include "common/periods.h"
#include "common/platform.h"
#include "common/torv_dat.h"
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

// The numbers that end the area rows of one period (messages, dupes and,
// for the long periods, the per-day values): the same text in every
// flavour, so made for the first bulletin of a period and copied into the
// other two.
class RowNumbers {
 public:
  // The longest such text: numbers that overflow their columns.
  static constexpr std::size_t kMaxLength = 63;

  // Forgets what it holds unless it was made for the same period, day
  // count and number of areas.
  void Prepare(ReportPeriod period, std::uint16_t day_count,
               std::size_t area_count);
  // The text of area i, made by `make` (which writes at most kMaxLength
  // bytes and returns the end) the first time it is asked for.
  template <typename Make>
  std::string_view Get(std::size_t i, Make&& make) {
    Entry& entry = entries_[i];
    if (!entry.made) {
      entry.length = static_cast<std::uint8_t>(make(entry.text) - entry.text);
      entry.made = true;
    }
    return std::string_view(entry.text, entry.length);
  }

 private:
  struct Entry {
    char text[kMaxLength];
    std::uint8_t length = 0;
    bool made = false;
  };
  ReportPeriod period_ = kPeriodTotal;
  std::uint16_t day_count_ = 0;
  std::vector<Entry> entries_;
};

// The areas of one period.
struct AreaListing {
  ReportPeriod period;
  DayNumber start_date;  // the header's StartDate of the period
  DayNumber today;
  std::uint16_t day_count;               // PeriodDayCount
  const std::vector<ListedArea>& areas;  // marked selectable
  // Kept across the bulletins of a run; none: every row makes its own.
  RowNumbers* numbers = nullptr;
};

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
        const ListedRow listed{area, passthru_class, area.messages[period],
                               area.dupes[period]};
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
