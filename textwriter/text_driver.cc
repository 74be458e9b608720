// The run of the report writer.
#include "textwriter/text_driver.h"

#include "common/activity_log.h"

namespace torv {

const ProgramIdentity& TextWriterIdentity() {
  static const ProgramIdentity identity{
      "TORV Textfile Writing Utility (TORVTWU) v1.10.\xE2" "1",
      "TORVTWU",
      "TORVTWU 1.10.\xE2" "1",
      "TORVTEXT",
      {"   /WRITEAREA      Write the Miecellaneous Area Reports"},
      " TORV down.",
  };
  return identity;
}

namespace {

int Run(const std::vector<std::string>& args, Platform& platform) {
  const ProgramIdentity& identity = TextWriterIdentity();
  Console& console = platform.console;
  StartUp run =
      StartProgram(args, platform, identity, ProgramKind::kTextWriter);
  ActivityLog log(platform.files, platform.clock, run.config.log_file,
                  run.setup.log_style, identity.short_name, identity.version);
  log.LogRunStart();
  ShowBanner(console, identity);

  if (run.option_words.empty()) {
    console.WriteLine(std::string(kBullet) + "Nothing to do");
    log.LogLine("Nothing to do");
    log.LogRunEnd();
    console.WriteLine(std::string(kBullet) + "TORVTWU Done.");
    return 0;
  }

  console.WriteLine(std::string(kBullet) + identity.version + " done.");
  console.SetColour(run.start_colour);
  log.LogRunEnd();
  console.WriteLine("");
  return 0;
}

}  // namespace

int RunTorvText(const std::vector<std::string>& args, Platform& platform) {
  return RunGuarded(platform.console, "torvtext",
                    [&] { return Run(args, platform); });
}

}  // namespace torv
