// Results of operating-system calls and the two ways a run ends early.
//
// File operations report a Status that carries the DOS error number of the
// failure (batch files written for the DOS programs test those numbers).
// A failure the program does not test itself travels to the driver boundary
// as IoFailure; every orderly early end travels there as ExitRequest.
#ifndef TORV_COMMON_HOST_STATUS_H_
#define TORV_COMMON_HOST_STATUS_H_

#include <exception>
#include <string>
#include <utility>

namespace torv {

// DOS error numbers used as exit statuses of unchecked input/output failures.
enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosSharingViolation = 32,
  kDosReadFault = 100,
  kDosWriteFault = 101,
  kDosOtherFailure = 102,
};

// The meaning of a DOS error number, for the one-line failure report.
const char* DosErrorText(int code);

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(int dos_code, std::string file) {
    return Status(dos_code, std::move(file));
  }

  bool ok() const { return code_ == kDosOk; }
  int code() const { return code_; }
  const std::string& file() const { return file_; }

 private:
  Status(int code, std::string file) : code_(code), file_(std::move(file)) {}
  int code_ = kDosOk;
  std::string file_;
};

// An orderly end of the run with the given exit status (usage screen,
// configuration error, the stop sequence, SETUP.GE failures ...).
class ExitRequest : public std::exception {
 public:
  explicit ExitRequest(int status) : status_(status) {}
  int status() const { return status_; }
  const char* what() const noexcept override { return "end of run"; }

 private:
  int status_;
};

// An input/output failure that the program does not test itself. The driver
// boundary reports it on one line and exits with its DOS error number.
class IoFailure : public std::exception {
 public:
  explicit IoFailure(Status status) : status_(std::move(status)) {}
  const Status& status() const { return status_; }
  const char* what() const noexcept override {
    return DosErrorText(status_.code());
  }

 private:
  Status status_;
};

// Throws IoFailure when the status is not ok.
inline void Check(const Status& status) {
  if (!status.ok()) throw IoFailure(status);
}

}  // namespace torv

#endif  // TORV_COMMON_HOST_STATUS_H_
