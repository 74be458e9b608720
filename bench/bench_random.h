// The deterministic numbers of the bench: a small generator that gives the
// same sequence on every host, and the spread of counter values the bench
// BBS and the microbenchmarks are filled with.
#ifndef TORV_BENCH_BENCH_RANDOM_H_
#define TORV_BENCH_BENCH_RANDOM_H_

#include <cstdint>
#include <limits>

namespace torv::bench {

// SplitMix64.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  std::uint32_t Below(std::uint32_t n) {
    return static_cast<std::uint32_t>(Next() % n);
  }
  // True with a chance of percent in a hundred.
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

// A counter value: a quarter zero, then small, medium and large ones, now
// and then a negative one, and rarely one of the 32-bit extremes.
inline std::int32_t SpreadCount(Random& random) {
  const std::uint32_t roll = random.Below(1000);
  if (roll < 250) return 0;
  if (roll < 600) return static_cast<std::int32_t>(1 + random.Below(99));
  if (roll < 850) return static_cast<std::int32_t>(100 + random.Below(99900));
  if (roll < 950) {
    return static_cast<std::int32_t>(
        1 + random.Below(std::numeric_limits<std::int32_t>::max()));
  }
  if (roll < 990) return -static_cast<std::int32_t>(1 + random.Below(100000));
  if (roll < 995) return std::numeric_limits<std::int32_t>::max();
  return std::numeric_limits<std::int32_t>::min();
}

}  // namespace torv::bench

#endif  // TORV_BENCH_BENCH_RANDOM_H_
