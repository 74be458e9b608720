// The run of the report writer.
#include "textwriter/text_driver.h"

#include <memory>

#include "common/activity_log.h"
#include "common/calendar.h"
#include "common/torv_dat.h"
#include "textwriter/reports.h"
#include "textwriter/statistics.h"

namespace torv {

// "\342" is the byte 0xE2, the Γ of code page 437, in the version texts.
const ProgramIdentity& TextWriterIdentity() {
  static const ProgramIdentity identity{
      "TORV Textfile Writing Utility (TORVTWU) v1.10.\3421",
      "TORVTWU",
      "TORVTWU 1.10.\3421",
      "TORVTEXT",
      {"   /WRITEAREA      Write the Miecellaneous Area Reports"},
      " TORV down.",
  };
  return identity;
}

namespace {

struct DispatchRow {
  ReportPeriod period;
  OutputFlavour flavour;
};

// The order in which the reports are written. The Last-run reports come as
// ASCII, ANSI, Avatar, unlike all the others.
constexpr DispatchRow kDispatchTable[] = {
    {kPeriodTotal, kFlavourAnsi},      {kPeriodTotal, kFlavourAvatar},
    {kPeriodTotal, kFlavourAscii},     {kPeriodDaily, kFlavourAnsi},
    {kPeriodDaily, kFlavourAvatar},    {kPeriodDaily, kFlavourAscii},
    {kPeriodMonthly, kFlavourAnsi},    {kPeriodMonthly, kFlavourAvatar},
    {kPeriodMonthly, kFlavourAscii},   {kPeriodWeekly, kFlavourAnsi},
    {kPeriodWeekly, kFlavourAvatar},   {kPeriodWeekly, kFlavourAscii},
    {kPeriodYesterday, kFlavourAnsi},  {kPeriodYesterday, kFlavourAvatar},
    {kPeriodYesterday, kFlavourAscii}, {kPeriodYearly, kFlavourAnsi},
    {kPeriodYearly, kFlavourAvatar},   {kPeriodYearly, kFlavourAscii},
    {kPeriodLastRun, kFlavourAscii},   {kPeriodLastRun, kFlavourAnsi},
    {kPeriodLastRun, kFlavourAvatar},
};

class TextWriterRun {
 public:
  TextWriterRun(Platform& platform, StartUp run)
      : platform_(platform),
        console_(platform.console),
        run_(std::move(run)),
        log_(platform.files, platform.clock, run_.config.log_file,
             run_.setup.log_style, TextWriterIdentity().short_name,
             TextWriterIdentity().version) {}

  int Run() {
    const ProgramIdentity& identity = TextWriterIdentity();
    log_.LogRunStart();
    ShowBanner(console_, identity);

    if (run_.option_words.empty()) {
      console_.WriteLine(std::string(kBullet) + "Nothing to do");
      log_.LogLine("Nothing to do");
      log_.LogRunEnd();
      console_.WriteLine(std::string(kBullet) + "TORVTWU Done.");
      return 0;
    }
    bool write_area = false;
    for (const std::string& word : run_.option_words) {
      if (word == "WRITEAREA") write_area = true;
    }

    HeaderRecord header;
    LoadedAreas loaded;
    std::string database = run_.config.torv_path + "TORV.DAT";
    if (!platform_.files.FileExists(database)) {
      const std::string message =
          "Statistical *NOT* file found.  Creating new one.";
      console_.WriteLine(std::string(kBullet) + message);
      log_.LogLine(message);
      // The fresh header lives in memory only; the file is not created.
      header = FreshHeader(Today(platform_.clock));
    } else {
      header = ReadAndRollHeader(database);
      loaded = LoadAreas(platform_, log_, database, run_.start_colour);
    }

    if (write_area) {
      ReportContext context{
          console_,     platform_.files,        platform_.clock,
          log_,         run_.start_colour,      identity.title,
          run_.config,  run_.setup.group_names, header,
          loaded.areas, loaded.group_totals};
      for (const DispatchRow& row : kDispatchTable) {
        if (!run_.config.report_files.Get(row.period, row.flavour).empty()) {
          WriteReport(context, row.period, row.flavour);
        }
      }
    }

    console_.WriteLine(std::string(kBullet) + identity.version + " done.");
    console_.SetColour(run_.start_colour);
    log_.LogRunEnd();
    console_.WriteLine("");
    return 0;
  }

 private:
  // The error line in colour 12 and its log twin, then the stop sequence.
  [[noreturn]] void Stop(const std::string& message) {
    console_.SetColour(kColourLightRed);
    console_.WriteLine(std::string(kBullet) + message);
    log_.LogLine(message);
    AbortRun(console_, log_, run_.start_colour,
             std::string(kBullet) + "TORVTWU Down.");
  }

  // Reads record 0, rolls it over, sets its RunDate and writes it back.
  HeaderRecord ReadAndRollHeader(const std::string& database) {
    std::unique_ptr<File> file;
    if (!platform_.files.Open(database, OpenMode::kReadWrite, &file).ok()) {
      Stop("Error Opening " + database);
    }
    TorvDatFile reader(std::move(file));
    std::uint64_t records = 0;
    Check(reader.RecordCount(&records));
    if (records == 1) {
      // The log gets the console text itself here, prefix included.
      const std::string no_data = std::string(kBullet) + "No Data to list";
      log_.LogLine(no_data);
      console_.WriteLine(no_data);
      AbortRun(console_, log_, run_.start_colour,
               std::string(kBullet) + "TORVTWU Down.");
    }
    HeaderRecord header;
    bool complete = false;
    if (!reader.ReadRecord(0, &header, &complete).ok() || !complete) {
      Stop("Error Reading " + database);
    }
    Check(reader.Close());

    DayNumber today = Today(platform_.clock);
    CheckRollOver(header, RecordKind::kHeader, today);
    header.SetRunDate(today);

    std::unique_ptr<File> out;
    Check(platform_.files.Open(database, OpenMode::kReadWrite, &out));
    TorvDatFile writer(std::move(out));
    Check(writer.WriteRecord(0, header));
    Check(writer.Close());
    return header;
  }

  Platform& platform_;
  Console& console_;
  StartUp run_;
  ActivityLog log_;
};

int Run(const std::vector<std::string>& args, Platform& platform) {
  StartUp run = StartProgram(args, platform, TextWriterIdentity(),
                             ProgramKind::kTextWriter);
  return TextWriterRun(platform, std::move(run)).Run();
}

}  // namespace

int RunTorvText(const std::vector<std::string>& args, Platform& platform) {
  return RunGuarded(platform.console, "torvtext",
                    [&] { return Run(args, platform); });
}

}  // namespace torv
