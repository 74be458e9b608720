// Meanings of the DOS error numbers used as exit statuses.
#include "common/host/status.h"

namespace torv {

const char* DosErrorText(int code) {
  switch (code) {
    case kDosFileNotFound:
      return "file not found";
    case kDosPathNotFound:
      return "path not found";
    case kDosTooManyOpenFiles:
      return "too many open files";
    case kDosAccessDenied:
      return "access denied";
    case kDosSharingViolation:
      return "sharing violation";
    case kDosReadFault:
      return "read error";
    case kDosWriteFault:
      return "write error";
    default:
      return "input/output failure";
  }
}

}  // namespace torv
