// The area listings of the bulletins.
#include "textwriter/area_report.h"

#include <string>

#include "common/host/colours.h"
#include "textwriter/report_layout.h"
#include "textwriter/text_format.h"

namespace torv {
namespace {

constexpr std::string_view kDatePicture = "www nnn dd, yyyy";
constexpr std::string_view kRangePicture = "nnn dd, yyyy";
constexpr int kEchoTagWidth = 26;

class Listing {
 public:
  Listing(ReportFile& file, const AreaListing& listing,
          const ListingSettings& settings, Clock& clock)
      : file_(file),
        listing_(listing),
        settings_(settings),
        clock_(clock),
        long_(IsLongPeriod(listing.period)),
        heights_(long_ ? kLongListingHeights : kShortListingHeights) {}

  ReportTotals Write(std::string_view program_title);

 private:
  std::string_view Colour(int colour) const { return file_.Colour(colour); }
  void WriteSectionHeading(std::string_view title, bool first);
  void WriteColumnHeading();
  void WriteSection(bool passthru_section);
  void WriteRow(std::size_t index, bool passthru_class);

  ReportFile& file_;
  const AreaListing& listing_;
  const ListingSettings& settings_;
  Clock& clock_;
  const bool long_;
  const ListingHeights heights_;
  ReportTotals totals_;
};

ReportTotals Listing::Write(std::string_view program_title) {
  file_.WriteLine("");
  LineWriter(file_)
      .Colour(kColourYellow)
      .Text(Centre(program_title, kBoxWidth + 2))
      .End();
  WriteSectionHeading(FirstSectionTitle(listing_.period, settings_.one_report),
                      true);
  file_.set_line_count(heights_.title_block);
  WriteSection(false);

  // A break when the passthru heading would not fit on the page, tested
  // whether or not that section follows.
  if (file_.paging().pausing &&
      file_.line_count() + heights_.section_space >= ReportFile::kPageLines) {
    WritePageBreak(file_);
    file_.set_line_count(0);
  }
  if (HasPassthruSection(settings_)) {
    file_.set_line_count(heights_.section_heading);
    file_.WriteLine("");
    WriteSectionHeading(PassthruSectionTitle(listing_.period), false);
    WriteSection(true);
  }
  return totals_;
}

void Listing::WriteSectionHeading(std::string_view title, bool first) {
  WriteBoxTop(file_, true);
  WriteBoxLine(file_, std::string(title) + std::string(settings_.bbs_name));
  WriteBoxLine(file_, MomentText(clock_, kDatePicture));
  // Colour 3 is still in force for the bottom edge.
  WriteBoxBottom(file_, false);
  if (long_) {
    WriteBoxTop(file_, false);
    WriteBoxLine(
        file_, "from " + FormatDate(kRangePicture, listing_.start_date) +
                   " to " + FormatDate(kRangePicture, listing_.today) + " - " +
                   LongToText(listing_.day_count) + " days total");
    // The title block puts a colour change in front of the last corner;
    // the passthru section does not.
    WriteBoxBottom(file_, first);
  }
  WriteColumnHeading();
}

void Listing::WriteColumnHeading() {
  static constexpr ColumnHeading kLong = {
      "  Area# Group Description (Echotag)      Messages     Dupes  "
      "Msgs/Day Dupes/Day",
      2, kBoxWidth};
  static constexpr ColumnHeading kShort = {
      "            Area# Group Description (Echotag)      Messages     Dupes",
      12, 57};
  torv::WriteColumnHeading(file_, long_ ? kLong : kShort);
}

void Listing::WriteSection(bool passthru_section) {
  ForEachListedArea(listing_, settings_, passthru_section,
                    [this](std::size_t index, bool passthru_class) {
                      WriteRow(index, passthru_class);
                      EndTableRow(file_, [this] { WriteColumnHeading(); });
                    });
}

void Listing::WriteRow(std::size_t index, bool passthru_class) {
  const ListedArea& area = listing_.areas[index];
  const auto period = static_cast<std::size_t>(listing_.period);
  const std::int32_t messages = area.messages[period];
  const std::int32_t dupes = area.dupes[period];
  totals_.CountRow(passthru_class, messages, dupes);
  LineWriter row(file_);
  const char group = area.group;
  if (long_) {
    if (passthru_class) {
      row.Colour(kColourCyan).Text("  [").Colour(kColourLightRed).Text("N/A");
      row.Colour(kColourCyan).Text("]   ").Char(group).Text("   ");
      row.Colour(kColourLightGreen);
    } else {
      row.Text("  ").Colour(kColourCyan).Char('[').Colour(kColourLightRed);
      row.LongPadLeft(area.area_number, 3).Colour(kColourCyan).Text("]   ");
      row.Char(group).Colour(kColourLightGreen).Text("   ");
    }
  } else {
    if (passthru_class) {
      row.Colour(kColourCyan).Repeat(' ', 12).Char('[');
      row.Colour(kColourLightRed).Text("N/A");
    } else {
      row.Repeat(' ', 12).Colour(kColourCyan).Char('[');
      row.Colour(kColourLightRed).LongPadLeft(area.area_number, 3);
    }
    row.Colour(kColourCyan).Text("]   ").Char(group).Text("   ");
    row.Colour(kColourLightGreen);
  }
  row.PadRight(area.EchoTag(), kEchoTagWidth);
  row.Colour(kColourLightMagenta);
  RowNumberText scratch;
  row.Text(RowNumbersOf(listing_, index, &scratch).Text());
  row.End();
}

}  // namespace

std::string_view FirstSectionTitle(ReportPeriod period, bool one_report) {
  if (IsLongPeriod(period)) {
    return one_report ? "Echomail Statistics for: "
                      : "Non-Passthru Echomail Statistics for: ";
  }
  if (period == kPeriodLastRun) {
    return one_report ? "Last Run Statistics for: "
                      : "Last Run Non-Passthru Echomail Statistics for: ";
  }
  return one_report ? "Daily Echomail Statistics for: "
                    : "Daily Non-Passthru Echomail Statistics for: ";
}

std::string_view PassthruSectionTitle(ReportPeriod period) {
  if (IsLongPeriod(period)) {
    return "Passthru Echomail Statistics for: ";
  }
  return period == kPeriodLastRun
             ? "Last Run Passthru Echomail Statistics for: "
             : "Daily Passthru Echomail Statistics for: ";
}

void MakeRowNumberText(const ListedArea& area, ReportPeriod period,
                       std::uint16_t day_count, RowNumberText* numbers) {
  const auto p = static_cast<std::size_t>(period);
  const std::int32_t messages = area.messages[p];
  const std::int32_t dupes = area.dupes[p];
  char* at = numbers->text;
  *at++ = ' ';
  at = PutLongPadLeft(at, messages, 8);
  at = PutRepeated(at, ' ', 5);
  at = PutLongPadLeft(at, dupes, 5);
  if (IsLongPeriod(period)) {
    at = PutText(at, "  ");
    at = PutReal(at, PerDay(messages, day_count), 8, 2);
    *at++ = ' ';
    at = PutReal(at, PerDay(dupes, day_count), 9, 2);
  }
  numbers->length = static_cast<std::uint8_t>(at - numbers->text);
  numbers->fields = 0;
}

void FindRowNumberFields(RowNumberText* numbers) {
  // Numbers that fit their columns end where the columns do, and the text
  // has its usual length: only the padding in front is skipped.
  struct Column {
    std::uint8_t begin;
    std::uint8_t end;
  };
  static constexpr Column kColumns[] = {{1, 9}, {14, 19}, {21, 29}, {30, 39}};
  const std::size_t columns = numbers->length == 39   ? 4
                              : numbers->length == 19 ? 2
                                                      : 0;
  for (std::size_t k = 0; k < columns; ++k) {
    std::uint8_t begin = kColumns[k].begin;
    while (numbers->text[begin] == ' ') {
      ++begin;
    }
    numbers->field_begin[k] = begin;
    numbers->field_end[k] = kColumns[k].end;
  }
  if (columns != 0) {
    numbers->fields = static_cast<std::uint8_t>(columns);
    return;
  }
  // Otherwise the numbers are the words of the text: none holds a blank.
  std::size_t fields = 0;
  std::size_t i = 0;
  const std::size_t length = numbers->length;
  while (fields < RowNumberText::kMaxFields) {
    while (i < length && numbers->text[i] == ' ') {
      ++i;
    }
    if (i == length) {
      break;
    }
    numbers->field_begin[fields] = static_cast<std::uint8_t>(i);
    while (i < length && numbers->text[i] != ' ') {
      ++i;
    }
    numbers->field_end[fields] = static_cast<std::uint8_t>(i);
    ++fields;
  }
  numbers->fields = static_cast<std::uint8_t>(fields);
}

void RowNumbers::Prepare(ReportPeriod period, std::uint16_t day_count,
                         std::size_t area_count) {
  if (period == period_ && day_count == day_count_ &&
      area_count == entries_.size() && generation_ != 0) {
    return;
  }
  period_ = period;
  day_count_ = day_count;
  if (entries_.size() != area_count) {
    entries_.assign(area_count, Entry{});
  }
  if (++generation_ == 0) {
    // After four thousand million preparations: every entry forgotten.
    entries_.assign(area_count, Entry{});
    generation_ = 1;
  }
}

void PrepareRowNumbers(const AreaListing& listing) {
  if (listing.numbers != nullptr) {
    listing.numbers->Prepare(listing.period, listing.day_count,
                             listing.areas.size());
  }
}

bool IsLongPeriod(ReportPeriod period) {
  return period == kPeriodTotal || period == kPeriodMonthly ||
         period == kPeriodWeekly || period == kPeriodYearly;
}

ListingSettings ListingSettingsOf(const ProgramConfig& config) {
  return ListingSettings{config.bbs_name, config.group_flags,
                         config.exclude_list, config.one_report,
                         config.no_passthru};
}

void MarkSelectableAreas(std::vector<ListedArea>& areas,
                         const ListingSettings& settings) {
  for (ListedArea& area : areas) {
    area.selectable =
        settings
            .group_flags[static_cast<std::size_t>(GroupIndex(area.group))] &&
        !settings.exclude_list.IsExcluded(area.EchoTag());
  }
}

ReportTotals WriteAreaListing(ReportFile& file, const AreaListing& listing,
                              const ListingSettings& settings,
                              std::string_view program_title, Clock& clock) {
  PrepareRowNumbers(listing);
  return Listing(file, listing, settings, clock).Write(program_title);
}

}  // namespace torv
