// The run of the maintenance utility, from the command line to the exit
// status.
#ifndef TORV_UTILITY_UTIL_DRIVER_H_
#define TORV_UTILITY_UTIL_DRIVER_H_

#include <string>
#include <vector>

#include "common/host/platform.h"
#include "common/run/program.h"

namespace torv {

// The identity texts of the maintenance utility.
const ProgramIdentity& UtilityIdentity();

// Runs the maintenance utility with the arguments after the program name
// and returns its exit status.
int RunTorvUtil(const std::vector<std::string>& args, Platform& platform);

}  // namespace torv

#endif  // TORV_UTILITY_UTIL_DRIVER_H_
