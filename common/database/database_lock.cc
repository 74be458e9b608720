// Waiting for the lock on TORV.DAT.
#include "common/database/database_lock.h"

#include "common/database/torv_dat.h"

namespace torv {
namespace {

constexpr int kRetryMilliseconds = 100;
constexpr std::string_view kWaiting =
    "Waiting for TORV.DAT, in use by another program";

}  // namespace

Status LockDatabase(Platform& platform,
                    const std::function<void(std::string_view)>& waiting,
                    const std::string& torv_path, int wait_seconds,
                    std::unique_ptr<FileLock>* lock) {
  const std::string name = torv_path + std::string(kLockName);
  // The wait is counted in tries rather than read from the clock, so that
  // a clock that stands still (or jumps) cannot make it endless.
  const long tries =
      static_cast<long>(wait_seconds) * 1000 / kRetryMilliseconds;
  for (long attempt = 0;; ++attempt) {
    Status status = platform.files.TryLock(name, lock);
    if (status.code() != kDosSharingViolation || attempt >= tries) {
      return status;
    }
    if (attempt == 0) {
      waiting(kWaiting);
    }
    platform.clock.Sleep(kRetryMilliseconds);
    StopIfSignalled(platform.signals);
  }
}

}  // namespace torv
