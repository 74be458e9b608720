// The run of the counting program.
#include "counter/count_driver.h"

#include <cstddef>
#include <string_view>

#include "common/database/torv_dat.h"
#include "common/files/replacement.h"
#include "common/run/activity_log.h"
#include "common/run/database_session.h"
#include "common/run/roll_over_history.h"
#include "common/sources/area_source.h"
#include "common/sources/echo_areas.h"
#include "common/text/cp437.h"
#include "counter/count_config.h"
#include "counter/counted_database.h"
#include "counter/dupe_db.h"
#include "counter/inbound.h"
#include "counter/packet_counter.h"

namespace torv {

// "\342" is the byte 0xE2, the Γ of code page 437, in the version texts.
const ProgramIdentity& CounterIdentity() {
  static const ProgramIdentity identity{
      "TORV Echomail Counting Utility (TORVECU) v1.10.\3421",
      "TORVECU",
      "TORVECU 1.10.\3421",
      "TORVCOUNT",
      {"   PACKET          Counts the echomail of this packet file",
       "   BUNDLE          Counts the packets of this ARCmail bundle",
       "   DIRECTORY       Counts every packet and bundle in it"},
      " TORVECU down.",
  };
  return identity;
}

namespace {

// ---------------------------------------------------------------- inbound

// The files the arguments name; what cannot be read of them is warned of.
InboundFiles FindInbound(FileSystem& files, CountLines& lines,
                         PacketCounter& counter,
                         const std::vector<std::string>& arguments) {
  InboundFiles inbound = FindInboundFiles(files, arguments);
  for (const InboundProblem& problem : inbound.problems) {
    lines.Warn("Cannot read " + problem.name + ": " +
               DosErrorText(problem.status.code()));
    counter.NoteFailure(problem.status.code());
  }
  return inbound;
}

// ---------------------------------------------------------------- loading

CountedDatabase LoadDatabase(DatabaseSession& session, CountLines& lines) {
  if (!session.Exists()) {
    // Created when the run counts a packet.
    lines.Announce("Statistical *NOT* file found.  Creating new one.");
    return CountedDatabase::Fresh(session.today());
  }
  lines.Announce("Reading Statistical Information from Disk.");
  const Status opened = session.Open();
  if (!opened.ok()) {
    StopRun(session.stop(), "Error Opening " + session.name(),
            session.down_line(), opened.code());
  }
  // No whole header record, a piece shorter than a record at the end, or
  // a failed read: nothing is counted into a database not read whole.
  std::string bytes;
  std::string piece;
  if (session.size() < kRecordSize || session.size() % kRecordSize != 0 ||
      !session
           .ReadBlocks(
               0, [&](std::string& block) { bytes.append(block); }, &piece)
           .ok()) {
    StopRun(session.stop(), "Error Reading " + session.name(),
            session.down_line(), kDosReadFault);
  }
  session.Close();
  return CountedDatabase(std::move(bytes));
}

void LoadDupes(FileSystem& files, const DatabaseSession& session,
               const std::string& dupes_name, DupeDatabase* dupes) {
  std::string problem;
  const Status loaded = DupeDatabase::Load(files, dupes_name, dupes, &problem);
  if (!loaded.ok() && !problem.empty()) {
    StopRun(session.stop(), "Error Reading " + dupes_name + ": " + problem,
            session.down_line(), kDosReadFault);
  }
  Check(loaded);
}

// ------------------------------------------------------------- committing

// Gives the areas no record stands for records of their own, with the
// group and passthru status the processor has for them; their number.
std::uint32_t AddNewAreas(CountedDatabase& database,
                          const std::vector<int>& unmatched,
                          const RunTally& tally, AreaSource& source,
                          CountLines& lines, DayNumber today) {
  // The processor's areas only tell the group and passthru status of new
  // areas, which torvutil can also put right later: the run goes on
  // without them.
  SourcedAreas sourced;
  try {
    sourced = source.Areas();
  } catch (const SourceFailure& failure) {
    if (!failure.absent()) {
      lines.Warn(failure.message() + "; new areas get group ?");
    }
  } catch (const IoFailure& failure) {
    lines.Warn("Error reading " + failure.status().file() +
               "; new areas get group ?");
  }
  for (const std::string& note : sourced.notes) {
    lines.Announce(note);
  }
  const EchoAreaIndex index(sourced.areas);
  for (int i : unmatched) {
    const TalliedArea& area = tally.areas()[static_cast<std::size_t>(i)];
    NewAreaFields fields{area.echo_tag, '?', 0};
    const EchoArea* known = index.Find(area.echo_tag);
    if (known != nullptr) {
      fields.group = static_cast<char>(known->group);
      fields.passthru = known->passthru;
    }
    const std::uint16_t number = database.AddArea(fields, area, today);
    std::string line = "New area " + area.echo_tag.substr(0, kMaxEchoTag) +
                       ": number " + std::to_string(number) + ", group " +
                       std::string(1, fields.group);
    if (known == nullptr) {
      line += " (not in " + source.AreaFileName() + ")";
    }
    if (fields.passthru != 0) {
      line += ", passthru";
    }
    lines.Announce(line);
  }
  return static_cast<std::uint32_t>(unmatched.size());
}

// Puts the counted database (when given) and the packets met in place of
// TORV.DAT and TORV.DUP. Both scratch files are complete and on the disk
// before either is renamed. TORV.DAT goes first: should the run fail
// between the two renames, the packets of this run are counted again by
// the next one, rather than never.
void WriteBack(DatabaseSession& session, const CountedDatabase* database,
               const DupeDatabase& dupes, const std::string& dupes_name,
               CountLines& lines) {
  Platform& platform = session.platform();
  if (database != nullptr) {
    lines.Announce("Writing Statistical Information to Disk.");
    session.Rewrite().Write(database->bytes());
  }
  Replacement new_dupes(platform.files, dupes_name, kDupeDbScratchName);
  Check(new_dupes.Create());
  new_dupes.Write(dupes.Encode());
  if (database != nullptr) {
    session.Finish();
  }
  new_dupes.Finish(Durability::kSynced);
  StopIfSignalled(platform.signals);
  if (database != nullptr) {
    session.Commit();
  }
  new_dupes.Commit(Durability::kSynced);
}

// ---------------------------------------------------------------- the run

void ShowOutcome(CountLines& lines, const PacketCounter& counter,
                 std::uint32_t new_areas) {
  const PacketCounts& counts = counter.counts();
  const RunTally& tally = counter.tally();
  lines.Announce("Counted " + Quantity(counts.counted, "packet") + ": " +
                 Quantity(tally.messages(), "message") + ", " +
                 Quantity(tally.dupes(), "dupe") + ", " +
                 Quantity(new_areas, "new area"));
  if (counts.bundles_read > 0) {
    lines.Announce(Quantity(counts.bundles_read, "bundle") + " read");
  }
  if (counts.skipped > 0) {
    lines.Announce(Quantity(counts.skipped, "packet") +
                   " counted before, skipped");
  }
  if (tally.bad_area_lines() > 0) {
    lines.Announce(Quantity(tally.bad_area_lines(), "message") +
                   " with a bad AREA line, not counted");
  }
  if (counts.failed > 0) {
    lines.Warn(Quantity(counts.failed, "packet") +
               " damaged or unreadable, not counted");
  }
  if (counts.bundles_failed > 0) {
    lines.Warn(Quantity(counts.bundles_failed, "bundle") +
               " damaged or unreadable, not counted");
  }
}

int CountRun(Platform& platform, const StartUp& start,
             const CountConfig& count_config, ActivityLog& log,
             const std::vector<std::string>& arguments) {
  const ProgramConfig& config = start.config;
  const StopContext stop{platform.console, log, start.start_colour};
  CountLines lines(platform.console, log);
  DatabaseSession session(
      platform, stop, DownLine(CounterIdentity()),
      DatabaseSettings{config.torv_path, config.lock_wait_seconds},
      [&lines](std::string_view line) { lines.Announce(line); });
  const DayNumber today = session.today();
  const auto finish = [&] {
    platform.console.WriteLine(std::string(kBullet) + "TORVECU Done.");
    log.LogRunEnd();
    platform.console.SetColour(start.start_colour);
  };
  DupeDatabase dupes;
  PacketCounter counter(platform.files, lines, dupes, today);

  const InboundFiles inbound =
      FindInbound(platform.files, lines, counter, arguments);
  if (inbound.files.empty()) {
    if (inbound.problems.empty()) {
      lines.Announce("Nothing to do");
    }
    finish();
    return counter.counts().status;
  }

  session.Lock();
  CountedDatabase database = LoadDatabase(session, lines);
  const std::string dupes_name = config.torv_path + std::string(kDupeDbName);
  LoadDupes(platform.files, session, dupes_name, &dupes);
  dupes.Expire(today, count_config.dupe_days);

  // With bundles among them the counter counts files, not packets.
  const std::string_view counting =
      inbound.HasBundles() ? "Counting File: " : "Counting Packet: ";
  const std::string of_n = " of " + std::to_string(inbound.files.size());
  for (std::size_t i = 0; i < inbound.files.size(); ++i) {
    StopIfSignalled(platform.signals);
    lines.Progress(counting, std::to_string(i + 1) + of_n);
    const InboundFile& file = inbound.files[i];
    if (file.kind == InboundKind::kBundle) {
      counter.CountBundle(file.path);
    } else {
      counter.CountPacketFile(file.path);
    }
  }
  lines.EndProgress();
  StopIfSignalled(platform.signals);

  // A run that counted nothing leaves TORV.DAT as it was, so that its
  // LastRun blocks keep the latest run that did. Packets only met again
  // change no count, but the days they were met.
  const bool counted = counter.counts().counted > 0;
  std::uint32_t new_areas = 0;
  // Only a run that counted rolls the database over, and so the history;
  // it is committed when TORV.### is finished, before either file is
  // replaced.
  std::optional<RollOverHistory> history;
  if (counted) {
    history.emplace(session, HistorySettingsOf(config));
    const std::vector<int> unmatched = database.Count(counter.tally(), session);
    if (!unmatched.empty()) {
      new_areas = AddNewAreas(database, unmatched, counter.tally(),
                              *start.source, lines, today);
    }
  }
  if (counted || counter.counts().skipped > 0) {
    WriteBack(session, counted ? &database : nullptr, dupes, dupes_name, lines);
  }
  session.Unlock();

  ShowOutcome(lines, counter, new_areas);
  finish();
  return counter.counts().status;
}

}  // namespace

int RunTorvCount(const std::vector<std::string>& args, Platform& platform) {
  return RunGuarded(platform.console, "torvcount", [&] {
    const ProgramIdentity& identity = CounterIdentity();
    CountConfig count_config;
    CountKeys count_keys(&count_config);
    const StartUp start = StartProgram(args, platform, identity, &count_keys);
    ActivityLog log(platform.files, platform.clock, start.config.log_file,
                    start.log_style, identity.short_name, identity.version,
                    platform.signals);
    log.LogRunStart();
    ShowBanner(platform.console, identity);
    const std::vector<std::string> arguments(args.begin() + 1, args.end());
    return CountRun(platform, start, count_config, log, arguments);
  });
}

}  // namespace torv
