// The platform services that need no operating system.
#include "common/platform.h"

namespace torv {
namespace {

// Supplies inert signals and an empty environment, and builds sibling file names from the path
// text alone.
class NeverSignalled : public Signals {
 public:
  int Pending() override { return 0; }
};

}  // namespace

Signals& NoSignals() {
  // Static, so the reference stays valid after the return.
  static NeverSignalled none;
  return none;
}

}  // namespace torv
