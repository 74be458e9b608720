// The assertion of the fuzz targets: a property that must hold for every
// input. A violation names the check and aborts, which the fuzzer reports
// as a crash together with the input that caused it.
#ifndef TORV_FUZZ_FUZZ_CHECK_H_
#define TORV_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                               \
  do {                                                                      \
    if (!(condition)) {                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                   #condition);                                             \
      std::abort();                                                         \
    }                                                                       \
  } while (false)

#endif  // TORV_FUZZ_FUZZ_CHECK_H_
