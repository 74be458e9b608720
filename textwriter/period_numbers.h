// The numbers of one period, made once as numbers for every report of the
// period: its dates, the areas its listing shows with their messages,
// dupes and (in the long periods) the exact per-day values that the
// bulletins round, the totals those rows count up to, and the groups of
// its group table. Each flavour formats them as it prints numbers; none
// reads another one's text.
#ifndef TORV_TEXTWRITER_PERIOD_NUMBERS_H_
#define TORV_TEXTWRITER_PERIOD_NUMBERS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/groups.h"
#include "common/database/periods.h"
#include "common/host/platform.h"
#include "textwriter/database.h"
#include "textwriter/period_texts.h"
#include "textwriter/report_totals.h"

namespace torv {

struct ReportConfig;

// The dates of a period's reports.
struct PeriodDates {
  DayNumber start;  // the header's StartDate of the period
  DayNumber today;
  std::uint16_t day_count;  // PeriodDayCount(start, today)
};
PeriodDates DatesOf(ReportPeriod period, const Statistics& stats, Clock& clock);

// A listed area with what its row shows.
struct AreaRow {
  std::uint32_t area;   // index in Statistics::areas
  bool passthru_class;  // shown as passthru ("N/A" for its number)
  std::int32_t messages;
  std::int32_t dupes;
  // The long periods' messages and dupes over the day count.
  PerDayValue messages_per_day;
  PerDayValue dupes_per_day;
};

// A group of the group table: the groups selected by GROUPS with messages
// in the period, "?" first, then "A" to "Z".
struct GroupRow {
  char letter;
  std::string_view name;
  std::int32_t messages;
  std::int32_t dupes;
  PerDayValue messages_per_day;  // long periods
  PerDayValue dupes_per_day;
};

// The groups of a period's table, from the sums of every group: those
// that `group_flags` select with messages in the period; in the long
// periods with the per-day values over `day_count`.
std::vector<GroupRow> ListedGroups(const GroupTotals& totals,
                                   const std::array<bool, kGroupCount>& flags,
                                   const GroupNames& names, ReportPeriod period,
                                   std::int32_t day_count);

// How many rows a period's listing and group table hold, counted without
// making the numbers.
struct ListedCounts {
  std::size_t first_section = 0;
  std::size_t passthru_section = 0;
  bool has_passthru_section = false;
  std::size_t groups = 0;
};
ListedCounts CountListed(ReportPeriod period, const Statistics& stats,
                         const ReportConfig& config);

// What the period's rows count up to, counted without making the rows: the
// totals of PeriodNumbers, for a report that shows no row.
ReportTotals CountTotals(ReportPeriod period, const Statistics& stats,
                         const ReportConfig& config);

class PeriodNumbers {
 public:
  // Makes the numbers of the period.
  void Make(ReportPeriod period, const Statistics& stats,
            const ReportConfig& config, const GroupNames& group_names,
            Clock& clock);

  ReportPeriod period() const { return period_; }
  const PeriodTexts& texts() const { return *texts_; }
  bool long_period() const { return texts_->long_period; }
  const PeriodDates& dates() const { return dates_; }
  // The listing has its passthru section: neither NO_PASSTHRU nor
  // ONE_REPORT.
  bool has_passthru_section() const { return has_passthru_section_; }
  // The rows of the first section (every listed area with ONE_REPORT,
  // where a passthru area still counts as passthru) or of the passthru
  // section, in file order. Only selectable areas are listed, and in the
  // short periods only those with messages.
  std::span<const AreaRow> Section(bool passthru) const;
  // Every row, the first section's, then the passthru section's.
  std::span<const AreaRow> Rows() const { return rows_; }
  // What the rows count up to, as the bulletins count it.
  const ReportTotals& totals() const { return totals_; }
  std::span<const GroupRow> Groups() const { return groups_; }
  ListedCounts Counts() const {
    return {passthru_start_, rows_.size() - passthru_start_,
            has_passthru_section_, groups_.size()};
  }

 private:
  ReportPeriod period_ = kPeriodTotal;
  const PeriodTexts* texts_ = nullptr;
  PeriodDates dates_{};
  bool has_passthru_section_ = false;
  std::vector<AreaRow> rows_;
  std::size_t passthru_start_ = 0;
  ReportTotals totals_;
  std::vector<GroupRow> groups_;
};

// The numbers of the period in hand, kept for the next report of the same
// period on the same day: a thread that makes reports one after another
// keeps one for the statistics of its run.
class PeriodNumbersCache {
 public:
  const PeriodNumbers& Of(ReportPeriod period, const Statistics& stats,
                          const ReportConfig& config,
                          const GroupNames& group_names, Clock& clock);

 private:
  PeriodNumbers numbers_;
  bool made_ = false;
};

// Marks each area that the group selection and the exclude list let the
// reports list at all: the same for every report, so worked out once.
void MarkSelectableAreas(std::vector<ListedArea>& areas,
                         const ReportConfig& config);

}  // namespace torv

#endif  // TORV_TEXTWRITER_PERIOD_NUMBERS_H_
