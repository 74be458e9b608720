// The console conventions and start-up shared by every program.
#include "common/run/program.h"

#include <exception>
#include <new>

#include "common/run/source_registry.h"
#include "common/text/cp437.h"
#include "common/text/text.h"

namespace torv {

// Prints the shared console screens, takes a run from its arguments to a filled StartUp, and maps
// early ends to exit statuses. The functions that end a run throw ExitRequest instead of leaving
// the process, so destructors still run on the way out; calls to them belong inside the body given
// to RunGuarded, which catches it. Once a log exists, stops go through StopContext; StartProgram
// runs before that and writes straight to the console.
const char kMakerNotice[] =
    "Echomail statistics for your BBS - written by the TORV team.";

std::string DownLine(const ProgramIdentity& identity) {
  return "\xFE " + identity.short_name + " Down.";
}

void ShowBanner(Console& console, const ProgramIdentity& identity) {
  console.SetColour(kColourLightCyan);
  console.WriteLine(identity.title);
  console.SetColour(kColourYellow);
  console.WriteLine(kMakerNotice);
  console.SetColour(kColourLightGrey);
}

void ShowUsage(Console& console, const ProgramIdentity& identity) {
  console.ClearScreen();
  ShowBanner(console, identity);
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine("  SYNTAX:  " + identity.command +
                    " <cfgfile.ext> [options]");
  // Indents of 23 to 26 blanks draw a diagonal down from the config file argument. They are fixed
  // and do not follow the length of the command name.
  console.WriteLine(std::string(23, ' ') + "\\");
  console.WriteLine(std::string(24, ' ') + "\\");
  console.WriteLine(std::string(25, ' ') + "\\");
  console.WriteLine(std::string(26, ' ') + "\\----> Name of config file");
  console.WriteLine("");
  console.WriteLine("      Options");
  console.WriteLine("   --------------");
  for (const std::string& line : identity.option_lines) {
    console.WriteLine(line);
  }
  console.WriteLine("");
  throw ExitRequest(0);
}

void ShowConfigError(Console& console, const ProgramIdentity& identity,
                     std::string_view config_name, int start_colour,
                     const Status& failure) {
  ShowBanner(console, identity);
  console.SetColour(kColourLightGrey);
  console.Write("\xFE");
  console.SetColour(kColourLightRed);
  console.WriteLine(" Error reading " + std::string(config_name));
  console.SetColour(kColourLightGrey);
  // No blank is added after the square here, unlike in DownLine, so any gap must be part of
  // config_down.
  console.WriteLine("\xFE" + identity.config_down);
  console.WriteLine("");
  // Restored before the throw, since RunGuarded does not touch the colour when it catches an
  // ExitRequest.
  console.SetColour(start_colour);
  throw ExitRequest(failure.code());
}

void AbortRun(const StopContext& stop, std::string_view down_line, int status) {
  stop.log.LogRunEnd();
  // The colour goes back before the down line is written, so that line already appears in the
  // start colour.
  stop.console.SetColour(stop.start_colour);
  stop.console.WriteLine(down_line);
  throw ExitRequest(status);
}

void StopRun(const StopContext& stop, std::string_view message,
             std::string_view down_line, int status) {
  stop.console.SetColour(kColourLightRed);
  stop.console.WriteLine(std::string(kBullet) + std::string(message));
  // The log gets the bare message; the bullet is for the console only.
  stop.log.LogLine(message);
  AbortRun(stop, down_line, status);
}

void StopOnSourceFailure(const StopContext& stop, const SourceFailure& failure,
                         std::string_view down_line) {
  // StopRun does not return, so the lines after this branch serve only failures that are not to be
  // logged.
  if (failure.logged()) {
    StopRun(stop, failure.message(), down_line, kSourceFailureStatus);
  }
  stop.console.WriteLine(std::string(kBullet) + failure.message());
  throw ExitRequest(kSourceFailureStatus);
}

// "/q" and "-q" both give "Q", and a lone "-" gives an empty word. The empty test is needed
// because substr(1) on an empty view throws.
std::string OptionWord(std::string_view argument) {
  return argument.empty() ? std::string() : UpperCaseText(argument.substr(1));
}

StartUp StartProgram(const std::vector<std::string>& args, Platform& platform,
                     const ProgramIdentity& identity,
                     ProgramKeys* program_keys) {
  Console& console = platform.console;
  // Tested before the empty line is written, so that the version is the only output.
  if (!args.empty() && args[0] == "--version") {
    console.WriteLine(identity.version);
    throw ExitRequest(0);
  }
  console.WriteLine("");
  StartUp run;
  // Must be read before a screen changes the colour, as the later stops restore this value.
  run.start_colour = console.Colour();
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    ShowUsage(console, identity);
  }
  // The name is kept as typed, cut to 80 characters.
  run.config_name = CapText(args[0], 80);
  // Options are scanned before the configuration is read, so "torv.cfg /?" shows the usage screen
  // even when torv.cfg does not exist. The first argument is not treated as an option: "/?" in its
  // place is taken as the file name.
  for (std::size_t i = 1; i < args.size(); ++i) {
    run.option_words.push_back(OptionWord(args[i]));
    if (run.option_words.back() == "?") {
      ShowUsage(console, identity);
    }
  }
  // The settings must be complete before the area source is opened, because OpenAreaSource and
  // ChosenLogStyle both work from them.
  const Status config =
      ReadConfig(platform.files, run.config_name, &run.config, program_keys);
  if (!config.ok()) {
    ShowConfigError(console, identity, run.config_name, run.start_colour,
                    config);
  }
  run.source = OpenAreaSource(run.config, platform);
  try {
    run.log_style = ChosenLogStyle(run.config, *run.source);
  } catch (const SourceFailure& failure) {
    // Nothing is logged before the log style is known.
    console.WriteLine(std::string(kBullet) + failure.message());
    throw ExitRequest(kSourceFailureStatus);
  }
  return run;
}

// A normal end returns the body's own result. The out of memory handler must stand before the one
// for std::exception, its base class, or it would never be reached. An exception of a type not
// listed passes through to the caller.
int RunGuarded(Console& console, std::string_view program_name,
               const std::function<int()>& body) {
  try {
    return body();
  } catch (const ExitRequest& exit) {
    return exit.status();
  } catch (const IoFailure& failure) {
    const Status& status = failure.status();
    console.ReportFailure(
        std::string(program_name) + ": error " + std::to_string(status.code()) +
        " (" + DosErrorText(status.code()) + ") on " + status.file());
    // The number shown in the report is also the exit status, so a batch file can test for the
    // same value the user sees.
    return status.code();
  } catch (const std::bad_alloc&) {
    console.ReportFailure(std::string(program_name) + ": error " +
                          std::to_string(kDosOtherFailure) +
                          " (out of memory)");
    return kDosOtherFailure;
  } catch (const std::exception& error) {
    console.ReportFailure(std::string(program_name) + ": error " +
                          std::to_string(kDosOtherFailure) + " (" +
                          error.what() + ")");
    return kDosOtherFailure;
  }
}

}  // namespace torv
