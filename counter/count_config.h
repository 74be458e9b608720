// The counting program's own key of the configuration file: DUPE_DAYS, the
// days a message key or a counted packet is remembered.
#ifndef TORV_COUNTER_COUNT_CONFIG_H_
#define TORV_COUNTER_COUNT_CONFIG_H_

#include "common/run/config.h"

namespace torv {

inline constexpr int kDefaultDupeDays = 7;
inline constexpr int kMaxDupeDays = 3650;

struct CountConfig {
  int dupe_days = kDefaultDupeDays;
};

// Reads the counting program's key into a CountConfig.
class CountKeys : public ProgramKeys {
 public:
  explicit CountKeys(CountConfig* config) : config_(config) {}
  void Apply(const ConfigLine& line) override {
    if (line.keyword == "DUPE_DAYS") {
      config_->dupe_days =
          ConfigCount(line.value, kMaxDupeDays).value_or(config_->dupe_days);
    }
  }

 private:
  CountConfig* config_;
};

}  // namespace torv

#endif  // TORV_COUNTER_COUNT_CONFIG_H_
