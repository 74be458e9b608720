// The numbers of a period, made once for its reports.
#include "textwriter/period_numbers.h"

#include "textwriter/report_config.h"

namespace torv {

// Decides which areas and groups a period's reports show, and works out their numbers.
// ForEachListed alone picks the area rows and their order; the counts, the totals and the rows of
// PeriodNumbers::Make all come from it, so they agree with each other. It relies on the selectable
// marks, so MarkSelectableAreas has to run first. PeriodNumbersCache keeps the last result and
// makes it anew when the period or the day changes.
std::vector<GroupRow> ListedGroups(const GroupTotals& totals,
                                   const std::array<bool, kGroupCount>& flags,
                                   const GroupNames& names, ReportPeriod period,
                                   std::int32_t day_count) {
  const auto p = static_cast<std::size_t>(period);
  const bool long_period = IsLongPeriod(period);
  std::vector<GroupRow> groups;
  for (int g = 0; g < kGroupCount; ++g) {
    const auto index = static_cast<std::size_t>(g);
    const GroupSums& sums = totals[index][p];
    // A sum of zero or less leaves the group out even in the long periods, where areas without
    // messages are listed. CountListed repeats this test for its group count, so the two must
    // change together.
    if (!flags[index] || sums.messages <= 0) {
      continue;
    }
    GroupRow& row = groups.emplace_back();
    row.letter = GroupLetter(g);
    // The row keeps only a view of the name, so the text behind `names` must outlive the rows.
    row.name = names[index];
    row.messages = sums.messages;
    row.dupes = sums.dupes;
    // 3 messages over 15 days come to 0.20 per day. Short periods cover one day or one run and
    // have no average.
    if (long_period) {
      row.messages_per_day = PerDayOf(sums.messages, day_count);
      row.dupes_per_day = PerDayOf(sums.dupes, day_count);
    }
  }
  return groups;
}

namespace {

// Whether a section of the period's listing lists the area: the passthru
// section the passthru areas, the first section the others (every area
// with ONE_REPORT); only selectable areas, and in the short periods only
// those with messages.
bool Listed(const ListedArea& area, std::size_t period, bool long_period,
            bool passthru_section, const ReportConfig& config) {
  // With ONE_REPORT the first section takes the passthru areas too. Without it, a passthru value
  // other than 0 or 1 would put the area in neither section.
  const bool in_section = passthru_section
                              ? area.passthru == 1
                              : area.passthru == 0 || config.one_report;
  // An area with 0 messages and 4 dupes is therefore missing from Daily but present in Total.
  return in_section && area.selectable &&
         (long_period || area.messages[period] > 0);
}

// With ONE_REPORT the passthru areas already stand in the first section, and a second one would
// list them twice. With NO_PASSTHRU alone they are listed nowhere.
bool HasPassthruSection(const ReportConfig& config) {
  return !config.no_passthru && !config.one_report;
}

// Calls each(index, area, passthru_section) for every area the period's
// listing shows, in the order of its rows: the first section's, then the
// passthru section's.
template <typename Each>
void ForEachListed(ReportPeriod period, const Statistics& stats,
                   const ReportConfig& config, Each each) {
  const auto p = static_cast<std::size_t>(period);
  const bool long_period = IsLongPeriod(period);
  // The areas are walked once per section, which keeps file order inside each. The first section
  // must come first, because Make finds the start of the passthru rows by counting the rows before
  // them.
  for (const bool section : {false, true}) {
    if (section && !HasPassthruSection(config)) {
      break;
    }
    for (std::size_t i = 0; i < stats.areas.size(); ++i) {
      if (Listed(stats.areas[i], p, long_period, section, config)) {
        each(i, stats.areas[i], section);
      }
    }
  }
}

}  // namespace

ListedCounts CountListed(ReportPeriod period, const Statistics& stats,
                         const ReportConfig& config) {
  const auto p = static_cast<std::size_t>(period);
  ListedCounts counts;
  counts.has_passthru_section = HasPassthruSection(config);
  ForEachListed(
      period, stats, config,
      [&](std::size_t, const ListedArea&, bool passthru_section) {
        ++(passthru_section ? counts.passthru_section : counts.first_section);
      });
  for (int g = 0; g < kGroupCount; ++g) {
    const auto index = static_cast<std::size_t>(g);
    // The condition adds 1 or 0. It is the opposite of the skip test in ListedGroups.
    counts.groups +=
        config.group_flags[index] && stats.group_totals[index][p].messages > 0;
  }
  return counts;
}

ReportTotals CountTotals(ReportPeriod period, const Statistics& stats,
                         const ReportConfig& config) {
  const auto p = static_cast<std::size_t>(period);
  ReportTotals totals;
  ForEachListed(
      period, stats, config,
      [&](std::size_t, const ListedArea& area, bool passthru_section) {
        // A passthru area that ONE_REPORT moves to the first section still counts as passthru, by
        // the same rule as passthru_class in Make.
        totals.CountRow(passthru_section || area.passthru == 1,
                        area.messages[p], area.dupes[p]);
      });
  return totals;
}

PeriodDates DatesOf(ReportPeriod period, const Statistics& stats,
                    Clock& clock) {
  // The clock is read once, so `today` and the day count belong to the same day even around
  // midnight.
  const DayNumber today = Today(clock);
  const DayNumber start = stats.header.StartDate(period);
  return PeriodDates{start, today, PeriodDayCount(start, today)};
}

// Fills the object anew for any period, so whatever an earlier call left must be reset here. Until
// the first call texts_ is null, and texts() and long_period() must not be used.
void PeriodNumbers::Make(ReportPeriod period, const Statistics& stats,
                         const ReportConfig& config,
                         const GroupNames& group_names, Clock& clock) {
  period_ = period;
  texts_ = &TextsOf(period);
  dates_ = DatesOf(period, stats, clock);
  has_passthru_section_ = HasPassthruSection(config);
  rows_.clear();
  // No area is listed twice, so this room is enough and the rows do not move while they are being
  // added.
  rows_.reserve(stats.areas.size());
  totals_ = ReportTotals{};

  const auto p = static_cast<std::size_t>(period);
  const bool long_period = texts_->long_period;
  const std::int32_t day_count = dates_.day_count;
  passthru_start_ = 0;
  ForEachListed(
      period, stats, config,
      [&](std::size_t i, const ListedArea& area, bool passthru_section) {
        AreaRow& row = rows_.emplace_back();
        row.area = static_cast<std::uint32_t>(i);
        row.passthru_class = passthru_section || area.passthru == 1;
        row.messages = area.messages[p];
        row.dupes = area.dupes[p];
        if (long_period) {
          row.messages_per_day = PerDayOf(row.messages, day_count);
          row.dupes_per_day = PerDayOf(row.dupes, day_count);
        } else {
          row.messages_per_day = PerDayValue{};
          row.dupes_per_day = PerDayValue{};
        }
        totals_.CountRow(row.passthru_class, row.messages, row.dupes);
        // The passthru section begins after the first section's rows.
        passthru_start_ += passthru_section ? 0 : 1;
      });

  groups_ = ListedGroups(stats.group_totals, config.group_flags, group_names,
                         period, day_count);
}

// With 7 rows and passthru_start_ at 5, the sections hold 5 and 2 rows. Without a passthru section
// passthru_start_ equals the row count and that span is empty. The spans point into rows_, so the
// next Make ends their use.
std::span<const AreaRow> PeriodNumbers::Section(bool passthru) const {
  const std::span<const AreaRow> rows(rows_);
  return passthru ? rows.subspan(passthru_start_) : rows.first(passthru_start_);
}

// Only the period and the day are compared, not the statistics, settings or names, so a cache must
// serve a single set of these. The result is the same object each time, and a call for another
// period overwrites what an earlier reference shows.
const PeriodNumbers& PeriodNumbersCache::Of(ReportPeriod period,
                                            const Statistics& stats,
                                            const ReportConfig& config,
                                            const GroupNames& group_names,
                                            Clock& clock) {
  // A run that goes past midnight makes the numbers of the new day.
  if (!made_ || numbers_.period() != period ||
      numbers_.dates().today != Today(clock)) {
    numbers_.Make(period, stats, config, group_names, clock);
    made_ = true;
  }
  return numbers_;
}

void MarkSelectableAreas(std::vector<ListedArea>& areas,
                         const ReportConfig& config) {
  for (ListedArea& area : areas) {
    // Selectable uses the letter's GroupIndex as an array index without a range check, so the
    // group must already be "A" to "Z" or "?".
    area.selectable = config.Selectable(area.group, area.EchoTag());
  }
}

}  // namespace torv
