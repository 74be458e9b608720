// The run of the posting program, from the command line to the exit
// status: `torvpost CFG REPORT` brings TORV.DAT up to date as the report
// writer does, makes the period's ASCII bulletin without page pausing and
// drops it as echomail, in one packet, into the tosser's inbound.
#ifndef TORV_POSTER_POST_DRIVER_H_
#define TORV_POSTER_POST_DRIVER_H_

#include <string>
#include <vector>

#include "common/host/platform.h"
#include "common/run/program.h"

namespace torv {

// The identity texts of the posting program.
const ProgramIdentity& PosterIdentity();

// The exit status of a post the configuration or the command line asks
// for wrongly: an unknown report, a key missing or unusable.
inline constexpr int kBadPostStatus = kDosOtherFailure;

// Runs the posting program with the arguments after the program name and
// returns its exit status.
int RunTorvPost(const std::vector<std::string>& args, Platform& platform);

}  // namespace torv

#endif  // TORV_POSTER_POST_DRIVER_H_
