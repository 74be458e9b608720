// The run of the maintenance utility.
#include "utility/util_driver.h"

#include "common/run/activity_log.h"
#include "common/run/database_session.h"
#include "common/text/cp437.h"
#include "utility/consistency_pass.h"

namespace torv {

// "\342" is the byte 0xE2, the Γ of code page 437, in the version texts.
const ProgramIdentity& UtilityIdentity() {
  // An octal escape takes at most three digits, so "\3421" is the byte 0xE2 followed by the
  // character '1'.
  static const ProgramIdentity identity{
      "TORV Miscellaneous Utilities (TORVMU) v1.10.\3421",
      "TORVMU",
      "TORVMU 1.10.\3421",
      "TORVUTIL",
      {"   /GROUPCHECK      Checks the groups in TORV.DAT agsinst those in "
       "GEcho",
       "   /PASSTHRUCHECK   Checks the Passthru Status in TORV.DAT against "
       "that in GEcho"},
      " TORVMU down.",
  };
  return identity;
}

namespace {

// The bullet goes to the screen only; the log gets the bare message.
void Announce(Console& console, ActivityLog& log, std::string_view message) {
  console.WriteLine(std::string(kBullet) + std::string(message));
  log.LogLine(message);
}

int Run(const std::vector<std::string>& args, Platform& platform) {
  const ProgramIdentity& identity = UtilityIdentity();
  Console& console = platform.console;
  StartUp run = StartProgram(args, platform, identity);
  ActivityLog log(platform.files, platform.clock, run.config.log_file,
                  run.log_style, identity.short_name, identity.version,
                  platform.signals);
  log.LogRunStart();
  ShowBanner(console, identity);

  // This return comes before the session exists, so a run without options never takes the lock or
  // reads the areas.
  if (run.option_words.empty()) {
    Announce(console, log, "Nothing to do");
    log.LogRunEnd();
    console.WriteLine(std::string(kBullet) + "TORVMU Done.");
    return 0;
  }

  // Each option counts once, and the group pass always runs first.
  bool group_check = false;
  bool passthru_check = false;
  // The match is exact: words must arrive in upper case and without the slash. Other words set no
  // flag here.
  for (const std::string& word : run.option_words) {
    if (word == "GROUPCHECK") {
      group_check = true;
    }
    if (word == "PASSTHRUCHECK") {
      passthru_check = true;
    }
  }
  const StopContext stop{console, log, run.start_colour};
  DatabaseSession session(
      platform, stop, DownLine(identity),
      DatabaseSettings{run.config.torv_path, run.config.lock_wait_seconds},
      [&](std::string_view line) { Announce(console, log, line); });
  // One lock spans both passes, as each pass relies on its caller to hold it.
  if (group_check || passthru_check) {
    session.Lock();
  }
  // The processor's areas are read in the first pass and kept for the
  // second; what the reading has to tell is shown and logged.
  AreaIndexCache areas(*run.source, [&](std::string_view note) {
    Announce(console, log, note);
  });
  const std::string against =
      " (TORV.DAT <==> " + run.source->AreaFileName() + ")";
  try {
    if (group_check) {
      Announce(console, log, "Checking Group Consistency" + against);
      GroupCheckPass(session, areas);
    }
    // After a group pass the unknown areas are already dropped; run alone, this pass keeps them
    // and marks them passthru.
    if (passthru_check) {
      Announce(console, log, "Checking PASSTHRU Consistency" + against);
      PassthruCheckPass(session, areas);
    }
  } catch (const SourceFailure& failure) {
    StopOnSourceFailure(stop, failure, DownLine(identity));
  }
  // The lock is released before the signal check, so a stop at that point does not depend on later
  // cleanup to unlock.
  session.Unlock();
  StopIfSignalled(platform.signals);

  console.WriteLine(std::string(kBullet) + "TORVMU Done.");
  log.LogRunEnd();
  console.SetColour(run.start_colour);
  return 0;
}

}  // namespace

int RunTorvUtil(const std::vector<std::string>& args, Platform& platform) {
  return RunGuarded(platform.console, "torvutil",
                    [&] { return Run(args, platform); });
}

}  // namespace torv
