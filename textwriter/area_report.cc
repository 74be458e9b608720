// The area bulletins of the short periods (Daily, Yesterday, Last run) and
// of the long periods (Total, Monthly, Weekly, Yearly). Both share one
// structure; the long ones add a date-range box and per-day columns and list
// areas without messages too.
#include "textwriter/area_report.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/calendar.h"
#include "common/program.h"
#include "common/text_format.h"
#include "textwriter/group_tables.h"
#include "textwriter/report_encoding.h"
#include "textwriter/report_file.h"
#include "textwriter/report_totals.h"

namespace torv {

namespace {

constexpr char kBoxLine = '\xC4';
constexpr char kDoubleLine = '\xCD';
constexpr std::string_view kVertical = "\xB3";
constexpr std::string_view kDatePicture = "www nnn dd, yyyy";
constexpr std::string_view kRangePicture = "nnn dd, yyyy";
constexpr std::string_view kTimePicture = "hh:mm te";

std::string_view FlavourWord(OutputFlavour flavour) {
  switch (flavour) {
    case kFlavourAnsi:
      return "Ansi";
    case kFlavourAvatar:
      return "Avatar";
    case kFlavourAscii:
      break;
  }
  return "ASCII";
}

std::string_view PeriodWord(ReportPeriod period) {
  switch (period) {
    case kPeriodTotal:
      return "Total";
    case kPeriodDaily:
      return "Daily";
    case kPeriodMonthly:
      return "Monthly";
    case kPeriodWeekly:
      return "Weekly";
    case kPeriodYesterday:
      return "Yesterday's Daily";
    case kPeriodYearly:
      return "Yearly";
    case kPeriodLastRun:
      break;
  }
  return "Last Run";
}

// One bulletin from its start to the closed file.
class AreaReport {
 public:
  AreaReport(ReportContext& context, ReportPeriod period, OutputFlavour flavour,
             bool long_period)
      : context_(context),
        config_(context.config),
        period_(period),
        flavour_(flavour),
        long_period_(long_period) {}

  void Write();

 private:
  bool LastRun() const { return period_ == kPeriodLastRun; }
  std::string Colour(int colour) const { return ColourCode(flavour_, colour); }

  void Start();
  std::string_view FirstSectionTitle() const;
  std::string_view PassthruSectionTitle() const;
  void WriteTitleBox(std::string_view title);
  void WriteRangeBox(bool coloured_corner);
  void WriteColumnHeading();
  bool Listed(const AreaRecord& area) const;
  void WriteSection(bool passthru_section);
  void WriteRow(const AreaRecord& area, bool passthru_class);
  void Finish();

  ReportContext& context_;
  const ProgramConfig& config_;
  const ReportPeriod period_;
  const OutputFlavour flavour_;
  const bool long_period_;
  DayNumber today_ = 0;
  std::uint16_t day_count_ = 0;
  ReportTotals totals_;
  std::unique_ptr<ReportFile> file_;
};

void AreaReport::Write() {
  Start();
  file_->WriteLine("");
  file_->WriteLine(Colour(14) + Centre(context_.program_title, 79));
  WriteTitleBox(FirstSectionTitle());
  if (long_period_) WriteRangeBox(true);
  WriteColumnHeading();
  file_->set_line_count(long_period_ ? 12 : 9);
  WriteSection(false);

  // A break when the passthru heading would not fit on the page, tested
  // whether or not that section follows.
  const int section_lines = long_period_ ? 12 : 7;
  if (config_.page_pausing &&
      file_->line_count() + section_lines >= ReportFile::kPageLines) {
    WritePageBreak(*file_, config_);
    file_->set_line_count(0);
  }
  if (!config_.no_passthru && !config_.one_report) {
    file_->set_line_count(long_period_ ? 10 : 7);
    file_->WriteLine("");
    WriteTitleBox(PassthruSectionTitle());
    if (long_period_) WriteRangeBox(false);
    WriteColumnHeading();
    WriteSection(true);
  }
  Finish();
}

void AreaReport::Start() {
  const std::string& name = ReportFileName(config_, period_, flavour_);
  const std::string text = "Creating " + std::string(PeriodWord(period_)) +
                           " " + std::string(FlavourWord(flavour_)) +
                           " Report ";
  context_.console.WriteLine(std::string(kBullet) + text + name);
  context_.log.LogLine(text + name);
  today_ = Today(context_.clock);
  day_count_ =
      PeriodDayCount(context_.header.Period(period_).start_date, today_);
  file_ = CreateReportFile(context_, period_, flavour_);
  if (config_.clear_screen) file_->Write(ClearScreenCode(flavour_));
}

std::string_view AreaReport::FirstSectionTitle() const {
  if (long_period_) {
    return config_.one_report ? "Echomail Statistics for: "
                              : "Non-Passthru Echomail Statistics for: ";
  }
  if (LastRun()) {
    return config_.one_report
               ? "Last Run Statistics for: "
               : "Last Run Non-Passthru Echomail Statistics for: ";
  }
  return config_.one_report ? "Daily Echomail Statistics for: "
                            : "Daily Non-Passthru Echomail Statistics for: ";
}

std::string_view AreaReport::PassthruSectionTitle() const {
  if (long_period_) return "Passthru Echomail Statistics for: ";
  return LastRun() ? "Last Run Passthru Echomail Statistics for: "
                   : "Daily Passthru Echomail Statistics for: ";
}

void AreaReport::WriteTitleBox(std::string_view title) {
  ReportFile& f = *file_;
  f.WriteLine(Colour(3) + "\xDA" + RepeatChar(kBoxLine, 77) + "\xBF");
  f.WriteLine(std::string(kVertical) + Colour(15) +
              Centre(std::string(title) + config_.bbs_name, 77) + Colour(3) +
              std::string(kVertical));
  const std::string moment =
      " on " + FormatDate(kDatePicture, Today(context_.clock)) + " at " +
      FormatTimeNow(kTimePicture, context_.clock);
  f.WriteLine(std::string(kVertical) + Colour(15) + Centre(moment, 77) +
              Colour(3) + std::string(kVertical));
  // Colour 3 is still in force for the bottom edge.
  f.WriteLine("\xC0" + RepeatChar(kBoxLine, 77) + "\xD9");
}

void AreaReport::WriteRangeBox(bool coloured_corner) {
  ReportFile& f = *file_;
  const std::string range =
      "from " +
      FormatDate(kRangePicture, context_.header.Period(period_).start_date) +
      " to " + FormatDate(kRangePicture, today_) + " - " +
      LongToText(day_count_) + " days total";
  f.WriteLine("\xDA" + RepeatChar(kBoxLine, 77) + "\xBF");
  f.WriteLine(std::string(kVertical) + Colour(15) + Centre(range, 77) +
              Colour(3) + std::string(kVertical));
  // The title block puts a colour change in front of the last corner; the
  // passthru section does not.
  f.WriteLine("\xC0" + RepeatChar(kBoxLine, 77) +
              (coloured_corner ? Colour(3) : std::string()) + "\xD9");
}

void AreaReport::WriteColumnHeading() {
  if (long_period_) {
    file_->WriteLine(Colour(11) +
                     "  Area# Group Description (Echotag)      Messages     "
                     "Dupes  Msgs/Day Dupes/Day");
    file_->WriteLine(Colour(3) + "  " + RepeatChar(kDoubleLine, 77));
  } else {
    file_->WriteLine(Colour(11) +
                     "            Area# Group Description (Echotag)      "
                     "Messages     Dupes");
    file_->WriteLine(Colour(3) + std::string(12, ' ') +
                     RepeatChar(kDoubleLine, 57));
  }
}

// The tests both sections make; the first section adds the passthru test.
bool AreaReport::Listed(const AreaRecord& area) const {
  if (config_.exclude_list.IsExcluded(area.EchoTag())) return false;
  if (!long_period_ && area.Period(period_).messages <= 0) return false;
  const int group = GroupIndex(area.Group());
  return group >= 0 && group < kGroupCount &&
         config_.group_flags[static_cast<std::size_t>(group)];
}

void AreaReport::WriteSection(bool passthru_section) {
  for (const AreaRecord& area : context_.areas) {
    const bool in_section = passthru_section
                                ? area.Passthru() == 1
                                : area.Passthru() == 0 || config_.one_report;
    if (!in_section || !Listed(area)) continue;
    const bool page_full = file_->CountRow();
    // A passthru area in the first section (ONE_REPORT) counts as passthru.
    WriteRow(area, passthru_section || area.Passthru() == 1);
    if (page_full && config_.page_pausing) {
      WritePageBreak(*file_, config_);
      file_->WriteLine("");
      WriteColumnHeading();
      file_->set_line_count(3);
    }
  }
}

void AreaReport::WriteRow(const AreaRecord& area, bool passthru_class) {
  const PeriodCounters counters = area.Period(period_);
  totals_.CountRow(passthru_class, counters.messages, counters.dupes);
  const std::string number = PadLeft(LongToText(area.AreaNumber()), 3);
  const char group = area.Group();
  std::string row;
  if (long_period_) {
    row = passthru_class ? Colour(3) + "  [" + Colour(12) + "N/A" + Colour(3) +
                               "]   " + group + "   " + Colour(10)
                         : "  " + Colour(3) + "[" + Colour(12) + number +
                               Colour(3) + "]   " + group + Colour(10) + "   ";
  } else {
    row = passthru_class
              ? Colour(3) + std::string(12, ' ') + "[" + Colour(12) + "N/A"
              : std::string(12, ' ') + Colour(3) + "[" + Colour(12) + number;
    row += Colour(3) + "]   " + group + "   " + Colour(10);
  }
  row += PadRight(area.EchoTag(), 26) + Colour(13) + " " +
         PadLeft(LongToText(counters.messages), 8) + std::string(5, ' ') +
         PadLeft(LongToText(counters.dupes), 5);
  if (long_period_) {
    row += "  " + PadLeft(PerDayText(counters.messages, day_count_), 8) + " " +
           PadLeft(PerDayText(counters.dupes, day_count_), 9);
  }
  file_->WriteLine(row);
}

void AreaReport::Finish() {
  ReportFile& f = *file_;
  if (config_.page_pausing && f.line_count() != 0) {
    WritePageBreak(f, config_);
  } else {
    f.WriteLine("");
  }
  f.WriteLine("");
  if (long_period_) {
    GroupTable(context_, day_count_, period_, f);
    WriteTotalsSince(f, totals_, context_.header, day_count_, period_,
                     config_.no_passthru);
  } else {
    DailyGroupTable(context_, period_, day_count_, f);
    WriteTotalsFor(f, totals_, context_.header, period_, config_.no_passthru);
  }
  if (config_.press_enter_prompt_given) WritePressEnterPrompt(f, config_);
  f.Write(ResetCode(flavour_));
  f.Close();
}

}  // namespace

void WriteDailyReport(ReportContext& context, ReportPeriod period,
                      OutputFlavour flavour) {
  AreaReport(context, period, flavour, false).Write();
}

void WritePeriodReport(ReportContext& context, ReportPeriod period,
                       OutputFlavour flavour) {
  AreaReport(context, period, flavour, true).Write();
}

}  // namespace torv
