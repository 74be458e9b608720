// What the real programs promise when things go wrong, shown on the
// binaries themselves: bulletins and TORV.DAT replaced whole whatever
// fails, honest exit statuses, the sysop's permission bits and links
// respected, one run at a time, signals and kill -9 at many points of a
// run, and failures injected into the system calls of a whole run with
// strace(1).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/torv_dat.h"
#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

const std::vector<std::string> kWriteArea = {"torv.cfg", "/WRITEAREA"};
const std::vector<std::string> kBothPasses = {"torv.cfg", "/GROUPCHECK",
                                              "/PASSTHRUCHECK"};

// ---------------------------------------------------------------- the BBS

struct Bulletin {
  std::string key;
  std::string file;
};

// Every bulletin, in the order torvtext writes them.
const std::vector<Bulletin>& Bulletins() {
  static const std::vector<Bulletin> bulletins = [] {
    std::vector<Bulletin> all;
    const char* const kPeriods[] = {"TOTAL",  "TODAY",     "MONTHLY",
                                    "WEEKLY", "YESTERDAY", "YEARLY"};
    const std::pair<const char*, const char*> kFlavours[] = {
        {"ANSI", "ANS"}, {"AVATAR", "AVT"}, {"ASCII", "ASC"}};
    for (const char* period : kPeriods) {
      for (const auto& [flavour, extension] : kFlavours) {
        all.push_back({std::string(period) + "_" + flavour + "_FILE",
                       "BULL/" + std::string(period) + "." + extension});
      }
    }
    // The last-run bulletins come as ASCII, ANSI, Avatar.
    for (const auto& [flavour, extension] :
         {kFlavours[2], kFlavours[0], kFlavours[1]}) {
      all.push_back({std::string("LAST_RUN_") + flavour + "_FILE",
                     "BULL/LASTRUN." + std::string(extension)});
    }
    // Then period by period the UTF-8 bulletin, the page and the JSON
    // document, and the index page last.
    for (const char* period : {"TOTAL", "TODAY", "MONTHLY", "WEEKLY",
                               "YESTERDAY", "YEARLY", "LAST_RUN"}) {
      for (const auto& [flavour, extension] :
           {std::pair{"UTF8", "UTF"}, std::pair{"HTML", "HTM"},
            std::pair{"JSON", "JSN"}}) {
        all.push_back({std::string(period) + "_" + flavour + "_FILE",
                       "BULL/" + std::string(period) + "." + extension});
      }
    }
    all.push_back({"HTML_INDEX_FILE", "BULL/INDEX.HTM"});
    return all;
  }();
  return bulletins;
}

// How an installation is made.
struct Spec {
  int areas = 50;
  // Configuration lines after the base ones (LOG_FILE, GROUPS of every
  // group, PAGE_PAUSING, a prompt, LOCK_WAIT 0, which a later LOCK_WAIT
  // overrides), before the bulletin keys.
  std::vector<std::string> config;
  bool area_file = false;  // GEcho's AREAFILE.GE, for torvutil
};

// The day before the moment of the runs, 15 December 1992: every record
// is rolled over by them.
DayNumber Yesterday() { return DateToDayNumber(14, 12, 1992); }

std::string DatabaseBytes(int areas) {
  static std::map<int, std::string> made;
  std::string& bytes = made[areas];
  if (bytes.empty()) {
    std::vector<AreaRecord> records;
    for (int i = 1; i <= areas; ++i) {
      AreaSpec spec =
          FilledAreaSpec("AREA." + std::to_string(i), Yesterday(), i);
      spec.group = i % 27 == 0 ? '?' : static_cast<char>('A' + i % 26);
      spec.passthru = i % 9 == 0 ? 1 : 0;
      records.push_back(MakeArea(spec));
    }
    bytes = TorvDatBytes(MakeArea(FilledAreaSpec("", Yesterday(), 0)), records);
  }
  return bytes;
}

// GEcho's view of the areas: every seventh is gone, every fifth moved to
// the next group, every fourth changed its passthru flag.
std::string AreaFileBytes(int areas) {
  AreaFileGeSpec spec;
  for (int i = 1; i <= areas; ++i) {
    if (i % 7 == 0) {
      continue;
    }
    const int group = (i % 26) + (i % 5 == 0 ? 1 : 0);
    const bool passthru = (i % 9 == 0) != (i % 4 == 0);
    spec.areas.push_back({"AREA." + std::to_string(i),
                          static_cast<std::uint8_t>('A' + group % 26),
                          passthru ? kAreaOptionPassthru : std::uint16_t{0}});
  }
  return AreaFileGeBytes(spec);
}

std::string OldBulletin(const std::string& file) {
  return "old " + file + "\r\n";
}

// A BBS in a temporary folder: torv.cfg with every bulletin key, SETUP.GE,
// TORV.DAT last rolled yesterday, an old version of every bulletin in
// BULL/, and with spec.area_file GEcho's AREAFILE.GE.
class Installation {
 public:
  explicit Installation(const Spec& spec) : spec_(spec) {
    SetupGeSpec setup;
    setup.log_style = 2;
    setup.group_names[0] = "Group A";
    dir_.Write("SETUP.GE", SetupGeBytes(setup));
    WriteConfig(spec.config);
    dir_.Write("TORV.DAT", DatabaseBytes(spec.areas));
    for (const Bulletin& b : Bulletins()) {
      dir_.Write(b.file, OldBulletin(b.file));
    }
    if (spec.area_file) {
      dir_.Write("AREAFILE.GE", AreaFileBytes(spec.areas));
    }
  }

  // The configuration: the base lines, then `lines`, then the bulletin
  // keys but those named in `lines`.
  void WriteConfig(const std::vector<std::string>& lines) const {
    std::string text =
        "LOG_FILE torv.log\r\nGROUPS ?ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
        "PAGE_PAUSING\r\nPRESS_ENTER_PROMPT Press ^ENTER^\r\nLOCK_WAIT 0\r\n";
    std::string given;
    for (const std::string& line : lines) {
      text += line + "\r\n";
      given += line.substr(0, line.find(' ')) + " ";
    }
    for (const Bulletin& b : Bulletins()) {
      if (given.find(b.key + " ") == std::string::npos) {
        text += b.key + " " + b.file + "\r\n";
      }
    }
    dir_.Write("torv.cfg", text);
  }

  const std::string& path() const { return dir_.path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Read(const std::string& name) const { return dir_.Read(name); }
  void Write(const std::string& name, const std::string& bytes) const {
    dir_.Write(name, bytes);
  }
  bool Exists(const std::string& name) const { return dir_.Exists(name); }
  const Spec& spec() const { return spec_; }
  std::string OldDatabase() const { return DatabaseBytes(spec_.areas); }

  // The bulletins by file name; a missing one is "(missing)".
  std::map<std::string, std::string> BulletinContents() const {
    std::map<std::string, std::string> contents;
    for (const Bulletin& b : Bulletins()) {
      contents[b.file] = Exists(b.file) ? Read(b.file) : "(missing)";
    }
    return contents;
  }

  // Scratch files (*.###) anywhere in the installation.
  std::vector<std::string> ScratchFiles() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(path())) {
      if (entry.path().string().ends_with(".###")) {
        left.push_back(entry.path().string());
      }
    }
    return left;
  }

  // Lets the unprivileged user of the runs use every folder and file.
  void OpenToEveryone() const {
    fs::permissions(path(), fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(path())) {
      fs::permissions(entry.path(),
                      entry.is_directory()
                          ? fs::perms::all
                          : fs::perms::owner_read | fs::perms::owner_write |
                                fs::perms::group_read | fs::perms::group_write |
                                fs::perms::others_read |
                                fs::perms::others_write);
    }
  }

  RunResult Run(const std::string& binary, const std::vector<std::string>& args,
                const RunOptions& options = {}) const {
    return RunProgram(binary, args, path(), options);
  }

 private:
  TempDir dir_;
  Spec spec_;
};

// What an uninterrupted run leaves.
struct Outcome {
  std::string database;
  // The databases it puts in place on its way: torvutil's group pass
  // replaces TORV.DAT before its passthru pass does.
  std::vector<std::string> stages;
  std::map<std::string, std::string> bulletins;
  std::string log;
  std::string out;
  // The rows of the history's views, with HISTORY_FILE HIST.DB.
  std::string history;
};

// What the sqlite3 shell answers to `sql` on the installation's HIST.DB.
std::string HistoryQuery(const Installation& bbs, const std::string& sql) {
  TempDir out;
  const std::string command = "sqlite3 -batch '" + bbs.File("HIST.DB") + "' '" +
                              sql + "' > '" + out.File("rows") + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << out.Read("rows");
  return out.Read("rows");
}

// The rows of the history's views; empty without a history file or
// before its schema was made.
std::string HistoryRows(const Installation& bbs) {
  if (!bbs.Exists("HIST.DB") ||
      HistoryQuery(bbs,
                   "SELECT count(*) FROM sqlite_schema"
                   " WHERE name = \"daily\"") == "0\n") {
    return "";
  }
  return HistoryQuery(bbs,
                      "SELECT * FROM daily ORDER BY day, echotag;"
                      " SELECT * FROM monthly ORDER BY month, echotag;");
}

// The outcome of an uninterrupted run of the program on an installation
// made like `spec`; worked out once for each installation and program.
const Outcome& Completed(const Spec& spec, const std::string& binary,
                         const std::vector<std::string>& args) {
  static std::map<std::string, Outcome> outcomes;
  std::string key = binary + "|" + std::to_string(spec.areas) + "|" +
                    std::to_string(spec.area_file);
  for (const std::string& s : spec.config) {
    key += "|" + s;
  }
  for (const std::string& s : args) {
    key += "|" + s;
  }
  auto found = outcomes.find(key);
  if (found != outcomes.end()) {
    return found->second;
  }
  Installation reference(spec);
  const RunResult run = reference.Run(binary, args);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  Outcome outcome{
      reference.Read("TORV.DAT"), {},      reference.BulletinContents(),
      reference.Read("torv.log"), run.out, HistoryRows(reference)};
  if (args == kBothPasses) {
    outcome.stages.push_back(
        Completed(spec, binary, {"torv.cfg", "/GROUPCHECK"}).database);
  }
  return outcomes.emplace(key, std::move(outcome)).first->second;
}

// Every record of TORV.DAT is as it was before the run or as the run rolls
// it over, and the file keeps its length; a database whose length the run
// changes is the old file or one that the run puts in place.
void ExpectRecordsOldOrNew(const Installation& bbs, const Outcome& done) {
  const std::string before = bbs.OldDatabase();
  const std::string after = bbs.Read("TORV.DAT");
  if (done.database.size() != before.size()) {
    // torvutil drops areas: the file is the old one or one its passes put
    // in place.
    EXPECT_TRUE(after == before || after == done.database ||
                std::find(done.stages.begin(), done.stages.end(), after) !=
                    done.stages.end())
        << "TORV.DAT is neither old nor new";
    return;
  }
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::size_t> torn;
  for (std::size_t at = 0; at < after.size(); at += kRecordSize) {
    const std::string_view record = std::string_view(after).substr(at, 250);
    if (record != std::string_view(before).substr(at, kRecordSize) &&
        record != std::string_view(done.database).substr(at, kRecordSize)) {
      torn.push_back(at / kRecordSize);
    }
  }
  EXPECT_EQ(torn, std::vector<std::size_t>()) << "torn records";
}

// Every bulletin is the old one or the new one.
void ExpectBulletinsOldOrNew(const Installation& bbs, const Outcome& done) {
  for (const auto& [file, content] : bbs.BulletinContents()) {
    EXPECT_TRUE(content == OldBulletin(file) ||
                content == done.bulletins.at(file))
        << file << " is neither old nor new: " << content.size() << " bytes";
  }
}

// The whole promise after any stop: records and bulletins old or new, and
// no scratch file left (kill -9 leaves one, which the next run replaces).
void ExpectOldOrNew(const Installation& bbs, const Outcome& done,
                    bool scratch_may_stay = false) {
  ExpectRecordsOldOrNew(bbs, done);
  ExpectBulletinsOldOrNew(bbs, done);
  // The history holds the run's rows all or none.
  const std::string history = HistoryRows(bbs);
  EXPECT_TRUE(history.empty() || history == done.history)
      << "the history holds part of the run: " << history;
  if (!scratch_may_stay) {
    EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());
  }
}

bool RanToTheEnd(const Installation& bbs, const Outcome& done) {
  return bbs.Read("TORV.DAT") == done.database &&
         bbs.BulletinContents() == done.bulletins &&
         HistoryRows(bbs) == done.history;
}

// strace options that confine the trace, and so what is injected, to the
// calls on one file: by the name the program opens it with and by the
// full name its descriptors show.
std::vector<std::string> OnFile(const Installation& bbs,
                                const std::string& name,
                                std::vector<std::string> options) {
  options.insert(options.begin(), {"-P", name, "-P", bbs.File(name)});
  return options;
}

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The last lines of a text that ends with a line end.
std::string EndOf(const std::string& text, std::size_t lines) {
  std::size_t start = text.size();
  for (std::size_t n = 0; n < lines; ++n) {
    if (start < 2) {
      return text;
    }
    const std::size_t newline = text.rfind('\n', start - 2);
    if (newline == std::string::npos) {
      return text;
    }
    start = newline + 1;
  }
  return text.substr(start);
}

// ----------------------------------------------------- bulletins replaced

// The console and log lines of a bulletin that cannot be written.
std::string ErrorWritingConsole(const std::string& creating,
                                const std::string& name) {
  return "\u25A0 " + creating + name + "\n\u25A0 Error Writing " + name +
         "\n\u25A0 TORV Down.\n";
}

std::string ErrorWritingLog(const std::string& name) {
  return "15-Dec-92 15:07  Error Writing " + name +
         "\r\n15-Dec-92 15:07  TORVTWU 1.10.\3421 Down.\r\n";
}

// How the fifth bulletin written, Daily Avatar, fails.
enum class Failure {
  kMissingFolder,   // its folder is not there
  kFullDisk,        // a write of it fails with ENOSPC
  kReadOnlyFile,    // the bulletin is read-only
  kReadOnlyFolder,  // its folder cannot be written
  kFolderInPlace,   // its name is that of an existing folder
};

struct FailedBulletinCase {
  const char* name;
  Failure failure;
  int status;
};

void PrintTo(const FailedBulletinCase& c, std::ostream* os) { *os << c.name; }

class FailedBulletinTest : public ::testing::TestWithParam<FailedBulletinCase> {
};

constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadOnlyFolder = kReadOnly | fs::perms::owner_exec |
                                      fs::perms::group_exec |
                                      fs::perms::others_exec;

TEST_P(FailedBulletinTest, EarlierBulletinsAreNewAndLaterOnesOld) {
  const FailedBulletinCase& c = GetParam();
  const Spec spec{200, {}, false};
  const Outcome& done = Completed(spec, TORVTEXT_BINARY, kWriteArea);
  Installation bbs(spec);
  RunOptions options;
  std::string failing = "BULL/TODAY.AVT";
  switch (c.failure) {
    case Failure::kMissingFolder:
      failing = "GONE/TODAY.AVT";
      bbs.WriteConfig({"TODAY_AVATAR_FILE " + failing});
      break;
    case Failure::kFullDisk:
      options.strace = OnFile(bbs, failing + ".###",
                              {"-e", "inject=write:error=ENOSPC:when=1"});
      break;
    case Failure::kReadOnlyFile:
    case Failure::kReadOnlyFolder:
      // In a folder of its own, so that the others can be written.
      failing = "RO/TODAY.AVT";
      bbs.WriteConfig({"TODAY_AVATAR_FILE " + failing});
      bbs.Write(failing, OldBulletin(failing));
      bbs.OpenToEveryone();
      fs::permissions(
          bbs.File(c.failure == Failure::kReadOnlyFile ? failing : "RO"),
          c.failure == Failure::kReadOnlyFile ? kReadOnly : kReadOnlyFolder);
      options.unprivileged = true;
      if (const std::string why = WhyNobodyCannotReach(bbs.path());
          !why.empty()) {
        GTEST_SKIP() << why;
      }
      break;
    case Failure::kFolderInPlace:
      failing = "BULL/DAILY";
      bbs.WriteConfig({"TODAY_AVATAR_FILE " + failing});
      bbs.Write(failing + "/KEEP", "kept");
      break;
  }
  const RunResult run = bbs.Run(TORVTEXT_BINARY, kWriteArea, options);
  EXPECT_EQ(run.status, c.status) << run.out << run.err;

  // The four bulletins before it are new; it and every later one old.
  const std::map<std::string, std::string> contents = bbs.BulletinContents();
  for (std::size_t i = 0; i < Bulletins().size(); ++i) {
    const std::string& file = Bulletins()[i].file;
    EXPECT_TRUE(contents.at(file) ==
                (i < 4 ? done.bulletins.at(file) : OldBulletin(file)))
        << file << (i < 4 ? " is not new" : " is not old");
  }
  if (c.failure == Failure::kFolderInPlace) {
    EXPECT_TRUE(fs::is_directory(bbs.File(failing)));
    EXPECT_EQ(bbs.Read(failing + "/KEEP"), "kept");
  } else if (failing != "BULL/TODAY.AVT" && bbs.Exists(failing)) {
    EXPECT_EQ(bbs.Read(failing), OldBulletin(failing));
  }
  EXPECT_TRUE(bbs.Read("TORV.DAT") == done.database) << "TORV.DAT differs";
  EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());

  if (c.failure == Failure::kFullDisk) {
    EXPECT_EQ(run.err,
              "torvtext: error 101 (write error) on " + failing + ".###\n");
  } else {
    // The same lines and log entries as a bulletin whose folder is missing.
    EXPECT_EQ(EndOf(run.out, 3),
              ErrorWritingConsole("Creating Daily Avatar Report ", failing));
    EXPECT_TRUE(bbs.Read("torv.log").ends_with(ErrorWritingLog(failing)))
        << Visible(bbs.Read("torv.log"));
    EXPECT_EQ(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bulletins, FailedBulletinTest,
    ::testing::Values(
        FailedBulletinCase{"MissingFolder", Failure::kMissingFolder, 3},
        FailedBulletinCase{"FullDisk", Failure::kFullDisk, 101},
        FailedBulletinCase{"ReadOnlyBulletin", Failure::kReadOnlyFile, 5},
        FailedBulletinCase{"FolderNotWritable", Failure::kReadOnlyFolder, 5},
        FailedBulletinCase{"FolderInPlace", Failure::kFolderInPlace, 5}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Two keys naming one file: the bulletin torvtext writes later is the one
// left, whatever the order of the keys in the configuration.
TEST(SharedBulletinFileTest, LaterBulletinWins) {
  struct Case {
    const char* earlier;
    const char* later;
  } cases[] = {
      {"TOTAL_ANSI_FILE", "TODAY_ASCII_FILE"},
      // The last-run bulletins come as ASCII, then ANSI.
      {"LAST_RUN_ASCII_FILE", "LAST_RUN_ANSI_FILE"},
  };
  const Spec spec{20, {}, false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later);
    std::map<std::string, std::string> written;
    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{c.later, c.earlier},
          std::vector<std::string>{c.later},
          std::vector<std::string>{c.earlier}}) {
      Installation bbs(spec);
      std::vector<std::string> lines;
      std::string name;
      for (const std::string& key : keys) {
        lines.push_back(key + " SAME.TXT");
        name += key + " ";
      }
      bbs.WriteConfig(lines);
      const RunResult run = bbs.Run(TORVTEXT_BINARY, kWriteArea);
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      written[name] = bbs.Read("SAME.TXT");
    }
    const std::string both = std::string(c.later) + " " + c.earlier + " ";
    EXPECT_TRUE(written[both] == written[std::string(c.later) + " "]);
    EXPECT_TRUE(written[both] != written[std::string(c.earlier) + " "]);
  }
}

// A bulletin replaced keeps the permission bits the sysop gave it, and one
// that is a symbolic link stays a link, with its target replaced.
TEST(BulletinPermissionTest, ReplacedBulletinKeepsItsModeAndItsLink) {
  const Spec spec{20, {}, false};
  const Outcome& done = Completed(spec, TORVTEXT_BINARY, kWriteArea);
  Installation bbs(spec);
  const std::pair<const char*, fs::perms> kModes[] = {
      {"BULL/TOTAL.ANS", fs::perms::owner_read | fs::perms::owner_write},
      {"BULL/TOTAL.AVT",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
      {"BULL/TOTAL.ASC",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read},
      {"BULL/TODAY.ANS", fs::perms::owner_all | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read},
  };
  for (const auto& [file, mode] : kModes) {
    fs::permissions(bbs.File(file), mode);
  }
  bbs.Write("REAL/TODAY.AVT", OldBulletin("BULL/TODAY.AVT"));
  fs::remove(bbs.File("BULL/TODAY.AVT"));
  fs::create_symlink("../REAL/TODAY.AVT", bbs.File("BULL/TODAY.AVT"));

  const RunResult run = bbs.Run(TORVTEXT_BINARY, kWriteArea);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const auto& [file, mode] : kModes) {
    EXPECT_EQ(fs::status(bbs.File(file)).permissions(), mode) << file;
  }
  EXPECT_TRUE(fs::is_symlink(bbs.File("BULL/TODAY.AVT")));
  EXPECT_TRUE(bbs.Read("REAL/TODAY.AVT") ==
              done.bulletins.at("BULL/TODAY.AVT"));
  EXPECT_TRUE(bbs.BulletinContents() == done.bulletins);
  EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());
}

// ---------------------------------------------------------- exit statuses

struct StatusCase {
  const char* name;
  bool utility;       // torvutil with both passes, else torvtext /WRITEAREA
  const char* file;   // the file whose calls are failed
  const char* fault;  // strace -e inject=...
  int status;
  const char* shown;  // a line of the console or of standard error
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class EarlyEndTest : public ::testing::TestWithParam<StatusCase> {};

// A run that a failure ends early exits with the number of the failure's
// kind, says so, and leaves TORV.DAT, the bulletins and the folder as
// they were.
TEST_P(EarlyEndTest, ExitsWithTheNumberOfItsKind) {
  const StatusCase& c = GetParam();
  const Spec spec{5000, {}, c.utility};
  Installation bbs(spec);
  RunOptions options;
  options.strace = OnFile(bbs, c.file, {"-e", c.fault});
  const RunResult run = bbs.Run(c.utility ? TORVUTIL_BINARY : TORVTEXT_BINARY,
                                c.utility ? kBothPasses : kWriteArea, options);
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  EXPECT_NE((run.out + run.err).find(c.shown), std::string::npos)
      << run.out << run.err;
  EXPECT_TRUE(bbs.Read("TORV.DAT") == bbs.OldDatabase()) << "TORV.DAT differs";
  for (const auto& [file, content] : bbs.BulletinContents()) {
    EXPECT_EQ(content, OldBulletin(file));
  }
  EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EarlyEndTest,
    ::testing::Values(
        StatusCase{"HeaderReadError", false, "TORV.DAT",
                   "inject=read:error=EIO:when=1", 100,
                   "\u25A0 Error Reading TORV.DAT\n"},
        StatusCase{"BlockReadError", false, "TORV.DAT",
                   "inject=read:error=EIO:when=3", 100,
                   "\u25A0 Error Reading TORV.DAT\n"},
        StatusCase{"HeaderSeekError", false, "TORV.DAT",
                   "inject=lseek:error=EIO:when=1", 100,
                   "\u25A0 Error Reading TORV.DAT\n"},
        StatusCase{"BlockSeekError", false, "TORV.DAT",
                   "inject=lseek:error=EIO:when=2", 100,
                   "\u25A0 Error Reading TORV.DAT\n"},
        StatusCase{"TooManyOpenFiles", false, "TORV.DAT",
                   "inject=openat:error=EMFILE:when=1", 4,
                   "\u25A0 Error Opening TORV.DAT\n"},
        StatusCase{"ScratchNotCreated", false, "TORV.###",
                   "inject=openat:error=EROFS:when=1", 5,
                   "torvtext: error 5 (access denied) on TORV.###\n"},
        StatusCase{"FullDisk", false, "TORV.###",
                   "inject=write:error=ENOSPC:when=1", 101,
                   "torvtext: error 101 (write error) on TORV.###\n"},
        StatusCase{"QuotaExceeded", false, "TORV.###",
                   "inject=write:error=EDQUOT:when=2", 101,
                   "torvtext: error 101 (write error) on TORV.###\n"},
        StatusCase{"FlushFails", false, "TORV.###",
                   "inject=fsync:error=EIO:when=1", 101,
                   "torvtext: error 101 (write error) on TORV.###\n"},
        StatusCase{"RenameFails", false, "TORV.###",
                   "inject=rename:error=EXDEV:when=1", 102,
                   "torvtext: error 102 (input/output failure) on TORV.DAT\n"},
        StatusCase{"LogNotOpened", false, "torv.log",
                   "inject=openat:error=EACCES:when=1", 5,
                   "torvtext: error 5 (access denied) on torv.log\n"},
        StatusCase{"ConfigReadError", false, "torv.cfg",
                   "inject=read:error=EIO:when=1", 100,
                   "torvtext: error 100 (read error) on torv.cfg\n"},
        StatusCase{"SetupNotOpened", false, "SETUP.GE",
                   "inject=openat:error=EACCES:when=1", 255, "SETUP.GE"},
        StatusCase{"UtilityAreaFileNotOpened", true, "AREAFILE.GE",
                   "inject=openat:error=EACCES:when=1", 255, "AREAFILE.GE"},
        StatusCase{"UtilityReadError", true, "TORV.DAT",
                   "inject=read:error=EIO:when=2", 100,
                   "torvutil: error 100 (read error) on TORV.DAT\n"},
        StatusCase{"UtilityFullDisk", true, "TORV.###",
                   "inject=write:error=ENOSPC:when=1", 101,
                   "torvutil: error 101 (write error) on TORV.###\n"},
        StatusCase{"UtilityRenameRefused", true, "TORV.###",
                   "inject=rename:error=EROFS:when=1", 5,
                   "torvutil: error 5 (access denied) on TORV.DAT\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ------------------------------------------------------ the sysop's files

struct ProgramCase {
  const char* name;
  bool utility;
  bool history = false;  // with HISTORY_FILE HIST.DB
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

const std::string& Binary(const ProgramCase& c) {
  static const std::string text = TORVTEXT_BINARY;
  static const std::string util = TORVUTIL_BINARY;
  return c.utility ? util : text;
}

const std::vector<std::string>& Arguments(const ProgramCase& c) {
  return c.utility ? kBothPasses : kWriteArea;
}

const auto kPrograms = ::testing::Values(ProgramCase{"torvtext", false},
                                         ProgramCase{"torvutil", true});
const auto kProgramName = [](const auto& param_info) {
  return std::string(param_info.param.name);
};

// Holds the lock on a file with flock(1), as a sysop's script would, until
// it is released or the given seconds have passed.
class LockHolder {
 public:
  LockHolder(const std::string& lock_file, int seconds) {
    const std::string duration = std::to_string(seconds);
    pid_ = ::fork();
    if (pid_ == 0) {
      // A group of its own, so that flock and its sleep go together; and no
      // output, so that the sleep holds no pipe of the test's.
      ::setpgid(0, 0);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("flock", "flock", "-o", lock_file.c_str(), "sleep",
               duration.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(pid_, pid_);
    const auto give_up = steady_clock::now() + std::chrono::seconds(10);
    while (!IsLocked(lock_file) && steady_clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(10));
    }
  }
  ~LockHolder() {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  static bool IsLocked(const std::string& lock_file) {
    const int fd =
        ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
  }

 private:
  pid_t pid_ = -1;
};

class SysopFilesTest : public ::testing::TestWithParam<ProgramCase> {};

// A TORV.DAT the sysop made read-only is neither changed nor replaced.
TEST_P(SysopFilesTest, ReadOnlyDatabaseIsLeftAlone) {
  const ProgramCase& c = GetParam();
  const Spec spec{50, {}, c.utility};
  Installation bbs(spec);
  bbs.OpenToEveryone();
  fs::permissions(bbs.File("TORV.DAT"), kReadOnly);
  RunOptions options;
  options.unprivileged = true;
  if (const std::string why = WhyNobodyCannotReach(bbs.path()); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const RunResult run = bbs.Run(Binary(c), Arguments(c), options);
  EXPECT_EQ(run.status, 5) << run.out << run.err;
  if (c.utility) {
    EXPECT_EQ(run.err, "torvutil: error 5 (access denied) on TORV.DAT\n");
  } else {
    EXPECT_EQ(EndOf(run.out, 2),
              "\u25A0 Error Opening TORV.DAT\n\u25A0 TORVTWU Down.\n");
  }
  EXPECT_TRUE(bbs.Read("TORV.DAT") == bbs.OldDatabase()) << "TORV.DAT differs";
  EXPECT_EQ(fs::status(bbs.File("TORV.DAT")).permissions(), kReadOnly);
  for (const auto& [file, content] : bbs.BulletinContents()) {
    EXPECT_EQ(content, OldBulletin(file));
  }
  EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());
}

// A TORV.DAT that is a symbolic link is updated behind the link: the link
// stays, its target gets what a plain TORV.DAT would have got, and the
// scratch file, written beside the target, is gone.
TEST_P(SysopFilesTest, LinkedDatabaseIsUpdatedBehindTheLink) {
  const ProgramCase& c = GetParam();
  const Spec spec{50, {}, c.utility};
  const Outcome& plain = Completed(spec, Binary(c), Arguments(c));
  Installation bbs(spec);
  bbs.WriteConfig({"TORV_PATH LINK/"});
  bbs.Write("DATA/TORV.DAT", bbs.OldDatabase());
  fs::create_directory(bbs.File("LINK"));
  fs::create_symlink("../DATA/TORV.DAT", bbs.File("LINK/TORV.DAT"));
  const RunResult run = bbs.Run(Binary(c), Arguments(c));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(fs::is_symlink(bbs.File("LINK/TORV.DAT")));
  EXPECT_TRUE(bbs.Read("DATA/TORV.DAT") == plain.database)
      << "TORV.DAT differs";
  EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());
}

// TORV.LCK made by another user's run (here root's, mode 0644) still
// serves the runs of a user who may change TORV.DAT: they lock it, and
// are held off while another run holds it.
TEST_P(SysopFilesTest, LockFileOfAnotherUserIsShared) {
  const ProgramCase& c = GetParam();
  const Spec spec{50, {}, c.utility};
  const Outcome& done = Completed(spec, Binary(c), Arguments(c));
  Installation bbs(spec);
  bbs.Write("TORV.LCK", "");
  bbs.OpenToEveryone();
  fs::permissions(bbs.File("TORV.LCK"), kReadOnly | fs::perms::owner_write);
  RunOptions options;
  options.unprivileged = true;
  if (const std::string why = WhyNobodyCannotReach(bbs.path()); !why.empty()) {
    GTEST_SKIP() << why;
  }
  {
    LockHolder holder(bbs.File("TORV.LCK"), 30);
    const RunResult held = bbs.Run(Binary(c), Arguments(c), options);
    EXPECT_EQ(held.status, 32) << held.out << held.err;
  }
  const RunResult run = bbs.Run(Binary(c), Arguments(c), options);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(bbs.Read("TORV.DAT") == done.database) << "TORV.DAT differs";
}

INSTANTIATE_TEST_SUITE_P(Programs, SysopFilesTest, kPrograms, kProgramName);

// A NUL byte in a bulletin's name (the configuration file may hold one)
// names no file: "Error Writing", status 102, and nothing is made under
// the name cut at the NUL.
TEST(NulInNameTest, BulletinNameWithNulIsRefused) {
  const Spec spec{20, {}, false};
  Installation bbs(spec);
  const std::string name = std::string("BULL/TOT") + '\0' + "AL.ANS";
  bbs.WriteConfig({"TOTAL_ANSI_FILE " + name});
  std::vector<std::string> before;
  for (const auto& entry : fs::recursive_directory_iterator(bbs.path())) {
    before.push_back(entry.path().string());
  }
  const RunResult run = bbs.Run(TORVTEXT_BINARY, kWriteArea);
  EXPECT_EQ(run.status, 102) << run.err;
  EXPECT_EQ(EndOf(run.out, 3),
            ErrorWritingConsole("Creating Total Ansi Report ", name));
  EXPECT_TRUE(bbs.Read("torv.log").ends_with(ErrorWritingLog(name)));
  std::vector<std::string> after;
  for (const auto& entry : fs::recursive_directory_iterator(bbs.path())) {
    if (!entry.path().string().ends_with("torv.log") &&
        !entry.path().string().ends_with("TORV.LCK")) {
      after.push_back(entry.path().string());
    }
  }
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  EXPECT_FALSE(bbs.Exists("BULL/TOT"));
  for (const auto& [file, content] : bbs.BulletinContents()) {
    EXPECT_EQ(content, OldBulletin(file));
  }
}

// ------------------------------------------------------ one run at a time

struct TimedRun {
  RunResult run;
  double seconds;
};

TimedRun RunTimed(const Installation& bbs, const ProgramCase& c) {
  const auto start = steady_clock::now();
  RunResult run = bbs.Run(Binary(c), Arguments(c));
  return {run,
          std::chrono::duration<double>(steady_clock::now() - start).count()};
}

constexpr char kWaiting[] = "Waiting for TORV.DAT, in use by another program";
constexpr char kInUse[] = "TORV.DAT is in use by another program";

class LockTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(LockTest, HeldDatabaseStopsAfterTheWaitAndChangesNothing) {
  const ProgramCase& c = GetParam();
  const Spec spec{50, {"LOCK_WAIT 1"}, c.utility};
  Installation bbs(spec);
  LockHolder holder(bbs.File("TORV.LCK"), 30);
  ASSERT_TRUE(LockHolder::IsLocked(bbs.File("TORV.LCK")));
  const TimedRun timed = RunTimed(bbs, c);
  EXPECT_EQ(timed.run.status, 32) << timed.run.out << timed.run.err;
  const std::string down = c.utility ? "TORVMU" : "TORVTWU";
  EXPECT_EQ(EndOf(timed.run.out, 3), "\u25A0 " + std::string(kWaiting) +
                                         "\n\u25A0 " + kInUse + "\n\u25A0 " +
                                         down + " Down.\n");
  const std::string log = bbs.Read("torv.log");
  EXPECT_NE(log.find("  " + std::string(kWaiting) + "\r\n"), std::string::npos)
      << Visible(log);
  EXPECT_NE(log.find("  " + std::string(kInUse) + "\r\n"), std::string::npos)
      << Visible(log);
  EXPECT_GE(timed.seconds, 0.9);
  EXPECT_TRUE(bbs.Read("TORV.DAT") == bbs.OldDatabase()) << "TORV.DAT differs";
  EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());
}

TEST_P(LockTest, LockWaitZeroDoesNotWait) {
  const ProgramCase& c = GetParam();
  const Spec spec{50, {"LOCK_WAIT 0"}, c.utility};
  Installation bbs(spec);
  LockHolder holder(bbs.File("TORV.LCK"), 30);
  const RunResult run = bbs.Run(Binary(c), Arguments(c));
  EXPECT_EQ(run.status, 32);
  // The waiting line comes before the first pause, so none was made.
  EXPECT_EQ(run.out.find(kWaiting), std::string::npos) << run.out;
  EXPECT_EQ(bbs.Read("torv.log").find(kWaiting), std::string::npos);
  EXPECT_NE(run.out.find(kInUse), std::string::npos) << run.out;
  EXPECT_TRUE(bbs.Read("TORV.DAT") == bbs.OldDatabase()) << "TORV.DAT differs";
}

TEST_P(LockTest, WaitingRunGoesOnWhenTheHolderLetsGo) {
  const ProgramCase& c = GetParam();
  const Spec spec{50, {"LOCK_WAIT 30"}, c.utility};
  const Outcome& done = Completed(spec, Binary(c), Arguments(c));
  Installation bbs(spec);
  LockHolder holder(bbs.File("TORV.LCK"), 1);
  const TimedRun timed = RunTimed(bbs, c);
  EXPECT_EQ(timed.run.status, 0) << timed.run.out << timed.run.err;
  EXPECT_NE(timed.run.out.find(kWaiting), std::string::npos) << timed.run.out;
  EXPECT_GE(timed.seconds, 0.5);
  EXPECT_LT(timed.seconds, 30);
  EXPECT_TRUE(bbs.Read("TORV.DAT") == done.database) << "TORV.DAT differs";
}

// A signal ends the wait for the lock at once, with 128 + its number.
TEST_P(LockTest, SignalEndsTheWait) {
  const ProgramCase& c = GetParam();
  const Spec spec{50, {"LOCK_WAIT 60"}, c.utility};
  Installation bbs(spec);
  LockHolder holder(bbs.File("TORV.LCK"), 60);
  const auto start = steady_clock::now();
  StartedRun started(Binary(c), Arguments(c), bbs.path());
  while (!bbs.Exists("torv.log") ||
         bbs.Read("torv.log").find(kWaiting) == std::string::npos) {
    ASSERT_LT(steady_clock::now() - start, std::chrono::seconds(30));
    std::this_thread::sleep_for(milliseconds(10));
  }
  const auto signalled = steady_clock::now();
  started.Signal(SIGTERM);
  const RunResult run = started.Wait();
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.out << run.err;
  EXPECT_LT(steady_clock::now() - signalled, std::chrono::seconds(5));
  EXPECT_EQ(bbs.Read("torv.log").find(kInUse), std::string::npos);
  EXPECT_TRUE(bbs.Read("TORV.DAT") == bbs.OldDatabase()) << "TORV.DAT differs";
}

INSTANTIATE_TEST_SUITE_P(Programs, LockTest, kPrograms, kProgramName);

// --------------------------------------------------------- traced runs

// A system call of a run: its name, its number among the calls of that
// name (from 1, as strace's when= counts them) and its trace line, with
// the installation's folder shown as "BBS". A call on a descriptor also
// has its file ("BBS/..." or the console's /dev/stdout or /dev/stderr)
// and its number among the calls of that name on that file.
struct Call {
  std::string name;
  int nth = 0;
  std::string line;
  std::string file;
  int nth_on_file = 0;
};

// The file of a call on a descriptor, from its trace line ("write(6<BBS/
// BULL/TOTAL.ANS.###>, ..."); empty for other calls and for a file that
// has been removed. The console's files are named anew for every run.
std::string FileOfDescriptor(const std::string& line, const std::string& name) {
  const std::size_t open = name.size() + 1;
  std::size_t at = open;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    ++at;
  }
  if (at == open || at >= line.size() || line[at] != '<') {
    return "";
  }
  const std::size_t end = line.find('>', at);
  if (end == std::string::npos) {
    return "";
  }
  std::string file = line.substr(at + 1, end - at - 1);
  if (file.find(" (deleted)") != std::string::npos) {
    return "";
  }
  if (file.starts_with("BBS/.run-")) {
    return file.ends_with(".err") ? "/dev/stderr" : "/dev/stdout";
  }
  return file;
}

// The calls of the given system calls that an uninterrupted run makes on
// the installation's files (the console's file among them); the calls of
// the loader and of the faketime library are counted but not given.
std::vector<Call> CallsOfARun(const Spec& spec, const std::string& binary,
                              const std::vector<std::string>& args,
                              const std::string& syscalls) {
  Installation bbs(spec);
  TempDir traces;
  RunOptions options;
  options.strace = {"-e", "trace=" + syscalls};
  options.trace_file = traces.File("trace");
  const RunResult run = bbs.Run(binary, args, options);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::map<std::string, int> counts;
  std::map<std::string, int> counts_on_file;
  std::vector<Call> calls;
  for (std::string line : TracedCalls(options.trace_file)) {
    const std::string name = line.substr(0, line.find('('));
    const int nth = ++counts[name];
    // Relative names show the current folder, the installation, beside
    // AT_FDCWD; only a file of the installation makes the call one of its.
    const std::string cwd = "AT_FDCWD<" + bbs.path() + ">";
    for (std::size_t at; (at = line.find(cwd)) != std::string::npos;) {
      line.replace(at, cwd.size(), "AT_FDCWD");
    }
    const bool relative = line.find("AT_FDCWD, \"/") == std::string::npos &&
                          line.find("AT_FDCWD, \"") != std::string::npos;
    if (!relative && line.find(bbs.path()) == std::string::npos) {
      continue;
    }
    for (std::size_t at; (at = line.find(bbs.path())) != std::string::npos;) {
      line.replace(at, bbs.path().size(), "BBS");
    }
    const std::string file = FileOfDescriptor(line, name);
    const int nth_on_file = file.empty() ? 0 : ++counts_on_file[name + file];
    calls.push_back({name, nth, line, file, nth_on_file});
  }
  return calls;
}

// The options of strace that do `action` ("error=EIO", "signal=KILL") at
// the call in a run on `bbs`. A sanitizer build's runtime writes to and
// closes pipes of its own at moments that vary with the worker thread's
// pace, so a call on a descriptor is counted among the calls on its file
// only (-P); the others are counted among all calls of their name.
std::vector<std::string> InjectAt(const Call& call, const std::string& action,
                                  const Installation& bbs) {
  if (call.file.empty()) {
    return {"-e", "inject=" + call.name + ":" + action +
                      ":when=" + std::to_string(call.nth)};
  }
  std::string file = call.file;
  if (file == "BBS" || file.starts_with("BBS/")) {
    file.replace(0, 3, bbs.path());
  }
  return {"-P", file, "-e",
          "inject=" + call.name + ":" + action +
              ":when=" + std::to_string(call.nth_on_file)};
}

// About `count` of the calls, evenly spread, the first and last among them.
std::vector<Call> Spread(const std::vector<Call>& calls, std::size_t count) {
  if (calls.size() <= count) {
    return calls;
  }
  std::vector<Call> picked;
  for (std::size_t i = 0; i < count; ++i) {
    picked.push_back(calls[i * (calls.size() - 1) / (count - 1)]);
  }
  return picked;
}

bool Touches(const Call& call, std::string_view file) {
  return call.line.find(file) != std::string::npos;
}

// torvtext and torvutil at once on one large database: the lock makes the
// result that of one run after the other, never one that lost an update.
TEST(TwoRunsTest, NoUpdateIsLost) {
  const Spec spec{20000, {"LOCK_WAIT 60"}, true};
  const ProgramCase text{"torvtext", false};
  const ProgramCase util{"torvutil", true};
  // The two orders, one run after the other.
  std::map<std::string, std::string> in_order;
  for (const auto& [first, second] :
       {std::pair(text, util), std::pair(util, text)}) {
    Installation bbs(spec);
    for (const ProgramCase& c : {first, second}) {
      const RunResult run = bbs.Run(Binary(c), Arguments(c));
      ASSERT_EQ(run.status, 0) << run.out << run.err;
    }
    in_order[std::string(first.name)] = bbs.Read("TORV.DAT");
  }
  // Each program's update shows: rolled over, and areas dropped.
  ASSERT_NE(in_order["torvtext"], DatabaseBytes(spec.areas));
  ASSERT_LT(in_order["torvutil"].size(), DatabaseBytes(spec.areas).size());

  struct Round {
    const char* name;
    const ProgramCase* first;  // started first; slowed at its rename
    bool slowed;
  } rounds[] = {
      {"torvtext holds the database while torvutil starts", &text, true},
      {"torvutil holds the database while torvtext starts", &util, true},
      {"both start together", &text, false},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.name);
    const ProgramCase& first = *round.first;
    const ProgramCase& second = &first == &text ? util : text;
    Installation bbs(spec);
    RunOptions options;
    if (round.slowed) {
      // It holds the lock and has read TORV.DAT when its scratch file
      // exists; it renames it over TORV.DAT a second later.
      options.strace = OnFile(bbs, "TORV.###",
                              {"-e", "inject=rename:delay_enter=1s:when=1"});
    }
    StartedRun first_run(Binary(first), Arguments(first), bbs.path(), options);
    if (round.slowed) {
      const auto give_up = steady_clock::now() + std::chrono::seconds(60);
      while (!bbs.Exists("TORV.###") && steady_clock::now() < give_up) {
        std::this_thread::sleep_for(milliseconds(5));
      }
    }
    StartedRun second_run(Binary(second), Arguments(second), bbs.path());
    const RunResult first_result = first_run.Wait();
    const RunResult second_result = second_run.Wait();
    EXPECT_EQ(first_result.status, 0) << first_result.out << first_result.err;
    EXPECT_EQ(second_result.status, 0)
        << second_result.out << second_result.err;
    const std::string after = bbs.Read("TORV.DAT");
    if (round.slowed) {
      EXPECT_TRUE(after == in_order[first.name]) << "an update was lost";
    } else {
      EXPECT_TRUE(after == in_order["torvtext"] ||
                  after == in_order["torvutil"])
          << "an update was lost";
    }
    EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());
  }
}

// ------------------------------------------------------------------ signals

std::string SignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "INT";
    case SIGTERM:
      return "TERM";
    case SIGHUP:
      return "HUP";
  }
  return std::to_string(signal_number);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal delivered at points spread over a large run, exactly as the
// program enters a system call: the run goes on to its next safe point
// (at most the bulletin in hand is begun or put in place) and stops there with
// 128 + the signal's number, logging nothing more: its log is a part of a
// complete run's, without the end. TORV.DAT holds every record old or rolled,
// every bulletin is old or new and no scratch file is left. A signal that comes
// after the last safe point finds the run complete, which then ends with 0.
TEST(SignalTest, SignalAtACallStopsAtTheNextSafePoint) {
  const Spec spec{20000, {}, false};
  const Outcome& done = Completed(spec, TORVTEXT_BINARY, kWriteArea);
  const std::vector<Call> points = Spread(
      CallsOfARun(spec, TORVTEXT_BINARY, kWriteArea, "read,write,rename"), 15);
  ASSERT_EQ(points.size(), 15u);
  int stopped = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Call& point = points[i];
    const int signal_number = kStopSignals[i % 3];
    SCOPED_TRACE("SIG" + SignalName(signal_number) + " at " + point.line);
    Installation bbs(spec);
    TempDir traces;
    RunOptions options;
    options.strace = {"-e", "inject=" + point.name +
                                ":signal=" + std::to_string(signal_number) +
                                ":when=" + std::to_string(point.nth)};
    options.trace_file = traces.File("trace");
    const RunResult run = bbs.Run(TORVTEXT_BINARY, kWriteArea, options);
    ExpectOldOrNew(bbs, done);
    const std::string log =
        bbs.Exists("torv.log") ? bbs.Read("torv.log") : std::string();
    if (run.status == 0) {
      EXPECT_TRUE(RanToTheEnd(bbs, done) && log == done.log);
      continue;
    }
    ++stopped;
    EXPECT_EQ(run.status, 128 + signal_number) << run.out << run.err;
    EXPECT_TRUE(done.log.starts_with(log) && log.size() < done.log.size())
        << Visible(log);
    const std::string trace = ReadBinaryFile(options.trace_file);
    const std::size_t delivered =
        trace.find("--- SIG" + SignalName(signal_number));
    ASSERT_NE(delivered, std::string::npos);
    const std::string after = trace.substr(delivered);
    EXPECT_LE(Occurrences(after, "rename(\"BULL/"), 1u) << after;
    // Nothing more is logged once the signal has come: the log is not
    // opened again (a line being written when it came is finished).
    EXPECT_EQ(Occurrences(after, "\"torv.log\", O_"), 0u) << after;
    EXPECT_LE(Occurrences(after, ".###\", O_RDWR|O_CREAT"), 1u) << after;
  }
  EXPECT_GE(stopped, 13);
}

// Signals sent from outside at moments spread over a large run.
TEST(SignalTest, SignalFromOutsideStopsTheRun) {
  const Spec spec{20000, {}, false};
  const Outcome& done = Completed(spec, TORVTEXT_BINARY, kWriteArea);
  double whole = 0;
  {
    Installation bbs(spec);
    const auto start = steady_clock::now();
    ASSERT_EQ(bbs.Run(TORVTEXT_BINARY, kWriteArea).status, 0);
    whole = std::chrono::duration<double>(steady_clock::now() - start).count();
  }
  int stopped = 0;
  const double kMoments[] = {0.1, 0.25, 0.4, 0.55, 0.7, 0.85};
  for (std::size_t i = 0; i < std::size(kMoments); ++i) {
    const int signal_number = kStopSignals[i % 3];
    const auto delay = std::chrono::duration<double>(whole * kMoments[i]);
    SCOPED_TRACE("SIG" + SignalName(signal_number) + " after " +
                 std::to_string(delay.count()) + " s");
    Installation bbs(spec);
    StartedRun started(TORVTEXT_BINARY, kWriteArea, bbs.path());
    std::this_thread::sleep_for(delay);
    started.Signal(signal_number);
    const RunResult run = started.Wait();
    ExpectOldOrNew(bbs, done);
    const std::string log = bbs.Exists("torv.log") ? bbs.Read("torv.log") : "";
    if (run.signal == signal_number) {
      // The signal came before the program listened for signals, and
      // ended it: it has done nothing.
      EXPECT_TRUE(bbs.Read("TORV.DAT") == bbs.OldDatabase())
          << "TORV.DAT differs";
    } else if (run.status != 0) {
      ++stopped;
      EXPECT_EQ(run.status, 128 + signal_number) << run.out << run.err;
      // The log is a part of the complete run's, without its end.
      EXPECT_TRUE(done.log.starts_with(log) && log.size() < done.log.size())
          << Visible(log);
    } else {
      EXPECT_TRUE(RanToTheEnd(bbs, done));
    }
  }
  EXPECT_GT(stopped, 0);
}

// ------------------------------------------------------------- kill -9

// kill -9 at points spread over a run of a few thousand areas, every call
// on `files` among them: TORV.DAT keeps its length and every record is old
// or rolled over, every bulletin is old or new, the history holds the
// run's rows all or none; and the next run completes the work, replacing
// the scratch files left, TORV.DAT and the history agreeing.
void KillSweep(const Spec& spec, const std::string& syscalls,
               const std::vector<std::string>& files) {
  const Outcome& done = Completed(spec, TORVTEXT_BINARY, kWriteArea);
  std::vector<Call> file_calls;
  std::vector<Call> other_calls;
  for (const Call& call :
       CallsOfARun(spec, TORVTEXT_BINARY, kWriteArea, syscalls)) {
    const bool on_file = std::any_of(
        files.begin(), files.end(),
        [&call](const std::string& file) { return Touches(call, file); });
    (on_file ? file_calls : other_calls).push_back(call);
  }
  std::vector<Call> points = Spread(other_calls, 30);
  points.insert(points.begin(), file_calls.begin(), file_calls.end());
  for (const Call& point : points) {
    SCOPED_TRACE("SIGKILL at " + point.line);
    Installation bbs(spec);
    TempDir traces;
    RunOptions options;
    options.strace = InjectAt(point, "signal=KILL", bbs);
    options.trace_file = traces.File("trace");
    bbs.Run(TORVTEXT_BINARY, kWriteArea, options);
    EXPECT_NE(ReadBinaryFile(options.trace_file).find("+++ killed by SIGKILL"),
              std::string::npos);
    ExpectOldOrNew(bbs, done, /*scratch_may_stay=*/true);

    const RunResult next = bbs.Run(TORVTEXT_BINARY, kWriteArea);
    EXPECT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_TRUE(RanToTheEnd(bbs, done));
    EXPECT_EQ(bbs.ScratchFiles(), std::vector<std::string>());
  }
  ::testing::Test::RecordProperty("kill_points",
                                  static_cast<int>(points.size()));
}

TEST(KillTest, NoRecordIsEverTorn) {
  KillSweep({5000, {}, false}, "openat,read,write,fsync,rename",
            {"TORV.DAT", "TORV.###"});
}

// With the history, also every call on its files (the database, its WAL
// and shared-memory index) is a point.
TEST(KillTest, HistoryAndDatabaseAgreeAfterAKillAnywhere) {
  KillSweep({2000, {"HISTORY_FILE HIST.DB"}, false},
            "openat,read,write,fsync,rename,pread64,pwrite64,fdatasync,"
            "ftruncate",
            {"TORV.DAT", "TORV.###", "HIST.DB"});
}

// ------------------------------------------------------- fault injection

// The status a failure of the call with the error gives.
int StatusFor(const Call& call, const std::string& error) {
  if (call.name == "openat" &&
      (Touches(call, "SETUP.GE") || Touches(call, "AREAFILE.GE"))) {
    return 255;
  }
  // SQLite tries a file it cannot open for writing again read-only: the
  // history file then refuses the write (access denied), its WAL or index,
  // not there to be read, is not found. (Its own opens are the ones with
  // O_NOFOLLOW; the program makes the history file beforehand itself.)
  if (call.name == "openat" && Touches(call, "HIST.DB") &&
      Touches(call, "O_NOFOLLOW")) {
    return Touches(call, "HIST.DB\"") ? 5 : 2;
  }
  if (error == "EACCES" || error == "EPERM" || error == "EROFS") {
    return 5;
  }
  if (error == "EMFILE") {
    return 4;
  }
  if (error == "ENOENT") {
    return 2;
  }
  if (error == "EIO") {
    return call.name == "read" || call.name == "pread64" || call.name == "lseek"
               ? 100
               : 101;
  }
  if (error == "ENOSPC" || error == "EDQUOT" || error == "EFBIG") {
    return 101;
  }
  return 102;
}

// The errors a call is failed with, taken in turn.
const std::map<std::string, std::vector<std::string>>& ErrorsByCall() {
  static const std::map<std::string, std::vector<std::string>> errors = {
      {"openat", {"EACCES", "EMFILE", "ENOENT"}},
      {"read", {"EIO"}},
      {"write", {"ENOSPC", "EDQUOT", "EFBIG", "EIO"}},
      {"lseek", {"EIO"}},
      {"fsync", {"EIO"}},
      {"close", {"EIO"}},
      {"chmod", {"EPERM"}},
      {"rename", {"EACCES", "EXDEV", "ENOSPC"}},
      {"flock", {"ENOLCK"}},
      // SQLite's calls on the history file.
      {"pread64", {"EIO"}},
      {"pwrite64", {"ENOSPC", "EDQUOT", "EFBIG", "EIO"}},
      {"fdatasync", {"EIO"}},
  };
  return errors;
}

class FaultSweepTest : public ::testing::TestWithParam<ProgramCase> {};

// Each call a whole run makes on its files fails in turn: the run ends
// with the status of the failure's kind (or, where the program can do
// without the call, completes), TORV.DAT holds every record old or new,
// every bulletin is old or new, and no scratch file is left.
TEST_P(FaultSweepTest, EveryFailedCallLeavesOldOrNewAndAnHonestStatus) {
  const ProgramCase& c = GetParam();
  Spec spec{200, {}, c.utility};
  if (c.history) {
    spec.config.push_back("HISTORY_FILE HIST.DB");
  }
  const Outcome& done = Completed(spec, Binary(c), Arguments(c));
  std::string syscalls;
  for (const auto& [name, errors] : ErrorsByCall()) {
    syscalls += name + ",";
  }
  syscalls.pop_back();
  const std::vector<Call> points =
      CallsOfARun(spec, Binary(c), Arguments(c), syscalls);
  std::map<std::string, int> tried;
  for (const Call& point : points) {
    const std::vector<std::string>& errors = ErrorsByCall().at(point.name);
    const std::string& error = errors[tried[point.name]++ % errors.size()];
    SCOPED_TRACE(error + " for " + point.line);
    Installation bbs(spec);
    TempDir traces;
    RunOptions options;
    options.strace = InjectAt(point, "error=" + error, bbs);
    options.trace_file = traces.File("trace");
    const RunResult run = bbs.Run(Binary(c), Arguments(c), options);
    // The run came to the call and failed it.
    EXPECT_NE(ReadBinaryFile(options.trace_file).find("(INJECTED)"),
              std::string::npos);
    if (run.status != 0 || !RanToTheEnd(bbs, done)) {
      EXPECT_EQ(run.status, StatusFor(point, error)) << run.out << run.err;
    }
    ExpectOldOrNew(bbs, done);
  }
  RecordProperty("fault_points", static_cast<int>(points.size()));
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultSweepTest,
                         ::testing::Values(ProgramCase{"torvtext", false},
                                           ProgramCase{"torvutil", true},
                                           ProgramCase{"torvtext_with_history",
                                                       false, true}),
                         kProgramName);

}  // namespace
}  // namespace torv::testing
