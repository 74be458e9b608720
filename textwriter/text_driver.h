// The run of the report writer, from the command line to the exit status.
#ifndef TORV_TEXTWRITER_TEXT_DRIVER_H_
#define TORV_TEXTWRITER_TEXT_DRIVER_H_

#include <string>
#include <vector>

#include "common/host/platform.h"
#include "common/run/program.h"

namespace torv {

// The identity texts of the report writer.
const ProgramIdentity& TextWriterIdentity();

// Runs the report writer with the arguments after the program name and
// returns its exit status.
int RunTorvText(const std::vector<std::string>& args, Platform& platform);

}  // namespace torv

#endif  // TORV_TEXTWRITER_TEXT_DRIVER_H_
