// One run at a time: every program that changes TORV.DAT holds an exclusive
// lock on TORV.LCK beside it while it reads and writes the database.
#ifndef TORV_COMMON_DATABASE_DATABASE_LOCK_H_
#define TORV_COMMON_DATABASE_DATABASE_LOCK_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/host/platform.h"
#include "common/host/status.h"

namespace torv {

// Takes the lock on torv_path + "TORV.LCK" (created when missing, never
// deleted). While another program holds it, hands `waiting` the line that
// says the run waits (once), and tries again every tenth of a second for
// up to wait_seconds. Gives the lock, or kDosSharingViolation when the wait
// ran out, or the failure to make the lock file. A signal during the wait
// ends the run (128 + its number).
Status LockDatabase(Platform& platform,
                    const std::function<void(std::string_view)>& waiting,
                    const std::string& torv_path, int wait_seconds,
                    std::unique_ptr<FileLock>* lock);

}  // namespace torv

#endif  // TORV_COMMON_DATABASE_DATABASE_LOCK_H_
