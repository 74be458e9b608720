// The area listings of the bulletins.
#include "textwriter/area_report.h"

#include <string>

#include "common/host/colours.h"
#include "textwriter/report_layout.h"
#include "textwriter/text_format.h"

namespace torv {
namespace {

// Prints the areas of one period as boxed, coloured tables, paged by the line count kept in the
// ReportFile. Listing::Write puts out the banner, the first section's heading and its rows, then a
// passthru section where the period has one. Each row carries an index into the shared area
// vector, which supplies the echotag, group and number, while the counts come from the row itself.
// Write sets the line count by hand around the headings, and the value it leaves behind decides
// how WriteBulletin goes on.
constexpr std::string_view kDatePicture = "www nnn dd, yyyy";
constexpr std::string_view kRangePicture = "nnn dd, yyyy";
constexpr int kEchoTagWidth = 26;

class Listing {
 public:
  Listing(ReportFile& file, const PeriodNumbers& numbers,
          const std::vector<ListedArea>& areas, const ListingTitles& titles,
          Clock& clock)
      : file_(file),
        numbers_(numbers),
        areas_(areas),
        titles_(titles),
        clock_(clock),
        long_(numbers.long_period()),
        heights_(long_ ? kLongListingHeights : kShortListingHeights) {}

  void Write();

 private:
  void WriteSectionHeading(std::string_view title, bool first);
  void WriteColumnHeading();
  void WriteSection(bool passthru_section);
  void WriteRow(const AreaRow& row);

  // The listing holds references to everything it is given, so all of it must outlive the object.
  // WriteAreaListing meets this by using a temporary Listing within a single statement.
  ReportFile& file_;
  const PeriodNumbers& numbers_;
  const std::vector<ListedArea>& areas_;
  const ListingTitles& titles_;
  Clock& clock_;
  // Has to stay declared before heights_: members are initialised in declaration order, and the
  // initialiser of heights_ reads long_.
  const bool long_;
  const ListingHeights heights_;
};

void Listing::Write() {
  file_.WriteLine("");
  LineWriter(file_)
      .Colour(kColourYellow)
      .Text(Centre(titles_.program_title, kBoxWidth + 2))
      .End();
  WriteSectionHeading(FirstSectionTitle(numbers_.texts(), titles_.one_report),
                      true);
  // Set after the heading, so that it replaces whatever count the lines above left, and before the
  // rows, whose paging starts from it.
  file_.set_line_count(heights_.title_block);
  WriteSection(false);

  // A break when the passthru heading would not fit on the page, tested
  // whether or not that section follows.
  if (file_.paging().pausing &&
      file_.line_count() + heights_.section_space >= ReportFile::kPageLines) {
    WritePageBreak(file_);
    // WriteBulletin tests for this 0: when no passthru section follows, it writes a blank line
    // instead of breaking the page a second time.
    file_.set_line_count(0);
  }
  if (numbers_.has_passthru_section()) {
    file_.set_line_count(heights_.section_heading);
    file_.WriteLine("");
    WriteSectionHeading(numbers_.texts().passthru_section, false);
    WriteSection(true);
  }
}

void Listing::WriteSectionHeading(std::string_view title, bool first) {
  WriteBoxTop(file_, true);
  // Nothing is put between the two strings, so a title has to end in its own blank where one is
  // wanted.
  WriteBoxLine(file_, std::string(title) + std::string(titles_.bbs_name));
  WriteBoxLine(file_, MomentText(clock_, kDatePicture));
  // Colour 3 is still in force for the bottom edge.
  WriteBoxBottom(file_, false);
  if (long_) {
    const PeriodDates& dates = numbers_.dates();
    WriteBoxTop(file_, false);
    WriteBoxLine(file_, "from " + FormatDate(kRangePicture, dates.start) +
                            " to " + FormatDate(kRangePicture, dates.today) +
                            " - " + LongToText(dates.day_count) +
                            " days total");
    // The title block puts a colour change in front of the last corner;
    // the passthru section does not.
    WriteBoxBottom(file_, first);
  }
  WriteColumnHeading();
}

// The headings are spaced by hand to match WriteRow, so a width changed there has to change here
// too. The short one has 12 blanks and 57 characters of text, ending at column 69, where the dupes
// of a short row end.
void Listing::WriteColumnHeading() {
  static constexpr ColumnHeading kLong = {
      "  Area# Group Description (Echotag)      Messages     Dupes  "
      "Msgs/Day Dupes/Day",
      2, kBoxWidth};
  static constexpr ColumnHeading kShort = {
      "            Area# Group Description (Echotag)      Messages     Dupes",
      12, 57};
  // The qualification is needed: inside the class the plain name finds the member, which takes no
  // arguments and hides the function of the namespace.
  torv::WriteColumnHeading(file_, long_ ? kLong : kShort);
}

void Listing::WriteSection(bool passthru_section) {
  for (const AreaRow& row : numbers_.Section(passthru_section)) {
    WriteRow(row);
    // The heading is passed as a callback, which leaves it to EndTableRow whether one is printed
    // after this row.
    EndTableRow(file_, [this] { WriteColumnHeading(); });
  }
}

void Listing::WriteRow(const AreaRow& numbers) {
  // The index is not checked, so the rows must have been numbered against this same vector, in the
  // same order.
  const ListedArea& area = areas_[numbers.area];
  LineWriter row(file_);
  const char group = area.group;
  // The branches differ in where the colour changes fall among the blanks, not in the visible
  // columns. Merging them would alter the bytes of the bulletin.
  if (long_) {
    if (numbers.passthru_class) {
      row.Colour(kColourCyan).Text("  [").Colour(kColourLightRed).Text("N/A");
      row.Colour(kColourCyan).Text("]   ").Char(group).Text("   ");
      row.Colour(kColourLightGreen);
    } else {
      row.Text("  ").Colour(kColourCyan).Char('[').Colour(kColourLightRed);
      row.LongPadLeft(area.area_number, 3).Colour(kColourCyan).Text("]   ");
      row.Char(group).Colour(kColourLightGreen).Text("   ");
    }
  } else {
    if (numbers.passthru_class) {
      row.Colour(kColourCyan).Repeat(' ', 12).Char('[');
      row.Colour(kColourLightRed).Text("N/A");
    } else {
      row.Repeat(' ', 12).Colour(kColourCyan).Char('[');
      row.Colour(kColourLightRed).LongPadLeft(area.area_number, 3);
    }
    row.Colour(kColourCyan).Text("]   ").Char(group).Text("   ");
    row.Colour(kColourLightGreen);
  }
  // With values that fit their widths, a long row has 14 columns before the echotag, which then
  // ends at 40, the messages at 49 and the dupes at 59. A short row starts with ten more blanks,
  // so its dupes end at 69.
  row.PadRight(area.EchoTag(), kEchoTagWidth);
  row.Colour(kColourLightMagenta).Char(' ');
  row.LongPadLeft(numbers.messages, 8).Repeat(' ', 5);
  row.LongPadLeft(numbers.dupes, 5);
  // The averages take 2 + 8 + 1 + 9 columns and carry a long row from 59 to 79, the end of the
  // long heading.
  if (long_) {
    row.Text("  ").Rounded(numbers.messages_per_day.rounded, 8, 2);
    row.Char(' ').Rounded(numbers.dupes_per_day.rounded, 9, 2);
  }
  row.End();
}

}  // namespace

std::string_view FirstSectionTitle(const PeriodTexts& texts, bool one_report) {
  return one_report ? texts.first_section_one_report : texts.first_section;
}

void WriteAreaListing(ReportFile& file, const PeriodNumbers& numbers,
                      const std::vector<ListedArea>& areas,
                      const ListingTitles& titles, Clock& clock) {
  Listing(file, numbers, areas, titles, clock).Write();
}

}  // namespace torv
