// The run of the posting program.
#include "poster/post_driver.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "common/database/database_lock.h"
#include "common/files/replacement.h"
#include "common/run/activity_log.h"
#include "common/run/roll_over_history.h"
#include "common/run/source_registry.h"
#include "common/sources/area_source.h"
#include "common/text/cp437.h"
#include "poster/packet_writer.h"
#include "poster/post_config.h"
#include "poster/post_serial.h"
#include "textwriter/bulletin.h"
#include "textwriter/database.h"
#include "textwriter/history_reports.h"
#include "textwriter/period_numbers.h"
#include "textwriter/period_texts.h"
#include "textwriter/report_context.h"
#include "textwriter/report_file.h"
#include "textwriter/report_sink.h"
#include "textwriter/text_driver.h"
#include "textwriter/trends_bulletin.h"

namespace torv {

// "\342" is the byte 0xE2, the Γ of code page 437, in the version texts.
const ProgramIdentity& PosterIdentity() {
  static const ProgramIdentity identity{
      "TORV Echomail Posting Utility (TORVEPU) v1.10.\3421",
      "TORVEPU",
      "TORVEPU 1.10.\3421",
      "TORVPOST",
      {"   REPORT          Posts this report: TOTAL, TODAY, MONTHLY, WEEKLY,",
       "                   YESTERDAY, YEARLY, LAST_RUN or TRENDS"},
      " TORVEPU down.",
  };
  return identity;
}

namespace {

// "\xFE TORVEPU Down.", the line that ends a stopped run.
const std::string& Down() {
  static const std::string down = DownLine(PosterIdentity());
  return down;
}
// The program in the PID kludge and the tear line: plain ASCII.
constexpr std::string_view kProduct = "TORVPOST 1.10";
constexpr std::uint8_t kRevisionMajor = 1;
constexpr std::uint8_t kRevisionMinor = 10;

// The report a word names: a period by the word of its configuration keys
// (TOTAL, WEEKLY ...), or TRENDS, the trends of the history.
struct PostReport {
  std::optional<ReportPeriod> period;  // none: the trends
  std::string word;                    // "Weekly", "Trends"
};
constexpr std::string_view kTrendsWord = "TRENDS";

std::optional<PostReport> ReportOfWord(std::string_view word) {
  const std::string upper = UpperCaseText(word);
  for (ReportPeriod period : kAllPeriods) {
    if (TextsOf(period).key == upper) {
      return PostReport{period, std::string(TextsOf(period).word)};
    }
  }
  if (upper == kTrendsWord) {
    return PostReport{std::nullopt, "Trends"};
  }
  return std::nullopt;
}

std::string ReportWords() {
  std::string words;
  for (ReportPeriod period : kAllPeriods) {
    words += (words.empty() ? "" : ", ") + std::string(TextsOf(period).key);
  }
  return words + ", " + std::string(kTrendsWord);
}

// A report made into memory.
class TextSink : public ReportSink {
 public:
  std::string& text() {
    HandOn();
    return text_;
  }

 private:
  Buffer TakeBuffer(Buffer gathered) override {
    text_.append(gathered.view());
    gathered.size = 0;
    return gathered;
  }
  std::string text_;
};

// The report's ASCII bulletin without page pausing, clear-screen codes or
// the press-enter prompt, its lines ending in CR: the period's, or the
// trends bulletin (stats.history read for it).
std::string ReportText(const PostReport& report, const Statistics& stats,
                       const ReportConfig& config,
                       const GroupNames& group_names, Clock& clock) {
  PeriodNumbersCache numbers;
  ReportConfig plain = config;
  plain.page_pausing = false;
  plain.clear_screen = false;
  plain.press_enter_prompt_given = false;
  // A bulletin links no page.
  const WebLinks links;
  const ReportContext context{
      stats, plain,   group_names, TextWriterIdentity().title,
      clock, numbers, links};
  TextSink sink;
  if (report.period) {
    ReportFile file(sink, kFlavourAscii, Paging{});
    WriteBulletin(file, *report.period, context);
  } else {
    WriteTrendsAscii({&KindWithKey("TRENDS_ASCII_FILE")}, context, sink);
  }
  return WithCrLineEnds(sink.text());
}

// "1 message", "3 messages".
std::string Messages(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " message" : " messages");
}

class PostRun {
 public:
  PostRun(Platform& platform, const StartUp& start,
          const ReportConfig& report_config, ActivityLog& log)
      : platform_(platform),
        start_(start),
        report_config_(report_config),
        log_(log),
        stop_{platform.console, log, start.start_colour} {}

  int Run(const std::string& report_word, const PostConfig& post_config);

 private:
  void Announce(std::string_view message) {
    platform_.console.WriteLine(std::string(kBullet) + std::string(message));
    log_.LogLine(message);
  }
  [[noreturn]] void Refuse(std::string_view message, int status) {
    StopRun(stop_, message, Down(), status);
  }
  void NoteCuts(const PostSettings& settings, std::size_t parts);
  std::unique_ptr<FileLock> Lock();
  // The name of the packet: the first serial in hexadecimal, or the next
  // free one should a file of that name lie there already.
  std::string PacketName(const std::string& dir, std::uint32_t serial);
  // Takes the serials of the parts and writes the packet of them.
  void Post(const std::string& dir, std::string_view word,
            const PostHeader& header,
            const std::vector<std::string_view>& parts);

  Platform& platform_;
  const StartUp& start_;
  const ReportConfig& report_config_;
  ActivityLog& log_;
  const StopContext stop_;
};

void PostRun::NoteCuts(const PostSettings& settings, std::size_t parts) {
  const PostHeader& header = settings.header;
  for (const auto& [key, text] :
       {std::pair<std::string_view, const std::string*>{"POST_FROM",
                                                        &header.from_name},
        {"POST_TO", &header.to_name}}) {
    if (text->size() > kMaxPostName) {
      Announce(std::string(key) + " is cut to " + std::to_string(kMaxPostName) +
               " characters");
    }
  }
  // The longest part number takes the most room.
  const std::string numbered = PartSubject("", parts, parts);
  if (header.subject.size() + numbered.size() > kMaxPostSubject) {
    Announce("POST_SUBJECT is cut to fit the " +
             std::to_string(kMaxPostSubject) + " characters of a subject");
  }
}

std::unique_ptr<FileLock> PostRun::Lock() {
  std::unique_ptr<FileLock> lock;
  const Status status = LockDatabase(
      platform_, [this](std::string_view line) { Announce(line); },
      start_.config.torv_path, start_.config.lock_wait_seconds, &lock);
  if (status.code() == kDosSharingViolation) {
    Refuse("TORV.DAT is in use by another program", kDosSharingViolation);
  }
  Check(status);
  return lock;
}

std::string PostRun::PacketName(const std::string& dir, std::uint32_t serial) {
  for (;; ++serial) {
    char leaf[16];
    std::snprintf(leaf, sizeof leaf, "%08x.pkt", static_cast<unsigned>(serial));
    std::string name = dir + leaf;
    if (!platform_.files.FileExists(name)) {
      return name;
    }
  }
}

void PostRun::Post(const std::string& dir, std::string_view word,
                   const PostHeader& header,
                   const std::vector<std::string_view>& parts) {
  const std::string& torv_path = start_.config.torv_path;
  std::string name;
  std::optional<Status> failure;
  {
    // The serials are chosen and the scratch file made under the lock, so
    // that no other post picks the same names; the serial file moves on
    // only once the scratch file is there.
    std::unique_ptr<FileLock> lock = Lock();
    const std::uint32_t first =
        NextSerial(platform_.files, platform_.clock, torv_path);
    name = PacketName(dir, first);
    Announce("Posting " + std::string(word) + " Report to " + header.area +
             " in " + name + ", " + Messages(parts.size()));
    // The scratch file's name is the packet's with ".tmp" for ".pkt": no
    // tosser takes it for a packet.
    const std::string leaf = name.substr(name.find_last_of("/\\") + 1);
    Replacement packet(platform_.files, name,
                       leaf.substr(0, leaf.size() - 4) + ".tmp");
    const Status created = packet.Create();
    if (!created.ok()) {
      failure = created;
    } else {
      StoreLastSerial(platform_.files, torv_path,
                      first + static_cast<std::uint32_t>(parts.size() - 1));
      lock.reset();
      try {
        packet.Write(PacketBytes(header, parts, first));
        packet.Finish(Durability::kSynced);
        StopIfSignalled(platform_.signals);
        packet.Commit(Durability::kSynced);
      } catch (const IoFailure& io) {
        failure = io.status();
      }
    }
  }  // an uncommitted scratch file is gone from here on
  if (failure) {
    Refuse("Error Writing " + name + " (" + DosErrorText(failure->code()) + ")",
           failure->code());
  }
}

int PostRun::Run(const std::string& report_word,
                 const PostConfig& post_config) {
  const std::optional<PostReport> report = ReportOfWord(report_word);
  if (!report) {
    Refuse("Unknown report " + report_word + "; known are " + ReportWords(),
           kBadPostStatus);
  }
  if (!report->period && start_.config.history_file.empty()) {
    Refuse("Report TRENDS needs HISTORY_FILE", kBadPostStatus);
  }
  PostSettings settings;
  if (const std::optional<PostProblem> problem =
          CheckPostConfig(post_config, report_config_.bbs_name, &settings)) {
    Refuse(problem->message, kBadPostStatus);
  }
  // The inbound must be there before TORV.DAT is touched.
  std::vector<std::string> entries;
  const Status listed = platform_.files.ListDirectory(settings.dir, &entries);
  if (!listed.ok()) {
    Refuse("POST_DIR " + settings.dir + " cannot be read (" +
               DosErrorText(listed.code()) + ")",
           listed.code());
  }

  GroupNames group_names;
  try {
    group_names =
        ChosenGroupNames(start_.config, start_.source->GroupDescriptions());
  } catch (const SourceFailure& failure) {
    StopOnSourceFailure(stop_, failure, Down());
  }
  Statistics stats;
  UpdateDatabase(platform_, stop_, Down(),
                 DatabaseSettings{start_.config.torv_path,
                                  start_.config.lock_wait_seconds},
                 HistorySettingsOf(start_.config), &stats, nullptr);
  MarkSelectableAreas(stats.areas, report_config_);
  if (!report->period) {
    // What the trends bulletin needs of the history, read as torvtext
    // reads it.
    std::vector<ReportJob> plan = {{&KindWithKey("TRENDS_ASCII_FILE")}};
    PrepareHistoryReports(&plan, start_.config, report_config_, platform_,
                          stop_, Down(), &stats);
  }
  const std::string text =
      ReportText(*report, stats, report_config_, group_names, platform_.clock);
  const std::vector<std::string_view> parts =
      SplitAtLineEnds(text, settings.split);

  PostHeader& header = settings.header;
  header.subject = settings.subject.value_or(
      report->period ? report->word + " Echomail Statistics"
                     : std::string("Echomail Trends"));
  header.product = std::string(kProduct);
  header.revision_major = kRevisionMajor;
  header.revision_minor = kRevisionMinor;
  header.when = platform_.clock.Now();
  NoteCuts(settings, parts.size());

  StopIfSignalled(platform_.signals);
  Post(settings.dir, report->word, header, parts);

  platform_.console.WriteLine(std::string(kBullet) + "TORVEPU Done.");
  log_.LogRunEnd();
  platform_.console.SetColour(stop_.start_colour);
  return 0;
}

}  // namespace

int RunTorvPost(const std::vector<std::string>& args, Platform& platform) {
  return RunGuarded(platform.console, "torvpost", [&] {
    const ProgramIdentity& identity = PosterIdentity();
    PostConfig post_config;
    ReportConfig report_config;
    PostKeys keys(&post_config, &report_config);
    const StartUp start = StartProgram(args, platform, identity, &keys);
    ActivityLog log(platform.files, platform.clock, start.config.log_file,
                    start.log_style, identity.short_name, identity.version,
                    platform.signals);
    log.LogRunStart();
    ShowBanner(platform.console, identity);
    if (args.size() < 2) {
      platform.console.WriteLine(std::string(kBullet) + "Nothing to do");
      log.LogLine("Nothing to do");
      log.LogRunEnd();
      platform.console.WriteLine(std::string(kBullet) + "TORVEPU Done.");
      return 0;
    }
    return PostRun(platform, start, report_config, log)
        .Run(args[1], post_config);
  });
}

}  // namespace torv
