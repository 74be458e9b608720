// The platform services that need no operating system.
#include "common/host/platform.h"

namespace torv {
namespace {

class NeverSignalled : public Signals {
 public:
  int Pending() override { return 0; }
};

class EmptyEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& /*name*/) override {
    return std::nullopt;
  }
};

}  // namespace

std::string NameBeside(const std::string& path, std::string_view leaf) {
  // The last separator of either kind counts and is kept: "a/b\c.txt" with leaf "x" gives "a/b\x",
  // and a path without one gives just the leaf.
  const std::size_t separator = path.find_last_of("/\\");
  return (separator == std::string::npos ? std::string()
                                         : path.substr(0, separator + 1)) +
         std::string(leaf);
}

void StopIfSignalled(Signals& signals) {
  const int signal_number = signals.Pending();
  // SIGINT, number 2, ends the run with exit status 130.
  if (signal_number != 0) {
    throw ExitRequest(SignalStatus(signal_number));
  }
}

Signals& NoSignals() {
  // Built on the first call and kept until exit, so a Platform can hold the reference.
  static NeverSignalled none;
  return none;
}

Environment& NoEnvironment() {
  static EmptyEnvironment none;
  return none;
}

}  // namespace torv
