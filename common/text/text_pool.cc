// The sorted set of pooled texts.
#include "common/text/text_pool.h"

#include <algorithm>

namespace torv {

// Sorts the numbers of the pooled texts, leaving the texts themselves in place, and answers
// lookups by binary search over those numbers. Contains and size see only what Seal put in order_,
// so a text added later is not found until Seal rebuilds it.
void TextSet::Seal() {
  order_.resize(pool_.size());
  for (std::size_t n = 0; n < order_.size(); ++n) {
    order_[n] = static_cast<std::uint32_t>(n);
  }
  const auto text = [this](std::uint32_t n) { return pool_[n]; };
  std::sort(
      order_.begin(), order_.end(),
      [&](std::uint32_t a, std::uint32_t b) { return text(a) < text(b); });
  order_.erase(std::unique(order_.begin(), order_.end(),
                           [&](std::uint32_t a, std::uint32_t b) {
                             return text(a) == text(b);
                           }),
               order_.end());
}

bool TextSet::Contains(std::string_view wanted) const {
  const auto at = std::lower_bound(
      order_.begin(), order_.end(), wanted,
      [this](std::uint32_t n, std::string_view w) { return pool_[n] < w; });
  // The search stops at the first text not below the wanted one, which may be a larger text or the
  // end.
  return at != order_.end() && pool_[*at] == wanted;
}

}  // namespace torv
