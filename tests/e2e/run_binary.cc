// Runs the real binaries for the end-to-end tests.
#include "tests/e2e/run_binary.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace torv::testing {

namespace {

std::string Quote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The command line that runs the binary under faketime.
std::string FakeTimeCommand(const std::string& binary,
                            const std::vector<std::string>& args,
                            const std::string& moment) {
  // faketime preloads its library, which a sanitizer build's runtime would
  // otherwise refuse to follow.
  std::string command =
      "env -u NO_COLOR TZ=UTC TERM=xterm ASAN_OPTIONS=verify_asan_link_order=0"
      " faketime -f " +
      Quote(moment) + " " + Quote(binary);
  for (const std::string& arg : args) command += " " + Quote(arg);
  return command;
}

RunResult RunCommand(const std::string& command, const std::string& dir) {
  std::string out_file = dir + "/.stdout";
  std::string err_file = dir + "/.stderr";
  std::string full = "cd " + Quote(dir) + " && " + command + " </dev/null >" +
                     Quote(out_file) + " 2>" + Quote(err_file);
  RunResult result;
  int raw = std::system(full.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadAll(out_file);
  result.err = ReadAll(err_file);
  std::remove(out_file.c_str());
  std::remove(err_file.c_str());
  return result;
}

}  // namespace

RunResult RunBinary(const std::string& binary,
                    const std::vector<std::string>& args,
                    const std::string& dir, const std::string& moment) {
  return RunCommand(FakeTimeCommand(binary, args, moment), dir);
}

RunResult RunBinaryOnTerminal(const std::string& binary,
                              const std::vector<std::string>& args,
                              const std::string& dir,
                              const std::string& moment) {
  return RunCommand("script -qec " +
                        Quote(FakeTimeCommand(binary, args, moment)) +
                        " /dev/null",
                    dir);
}

std::string Golden(const std::string& name) {
  return ReadAll(std::string(TORV_GOLDEN_DIR) + "/" + name);
}

std::string Visible(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B) {
      shown += "\\e";
    } else if (byte == '\n') {
      shown += "\\n\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace torv::testing
