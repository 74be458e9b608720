// Many short texts (echotags) kept in one buffer: four bytes each beside
// the text, where a std::string each costs 32 bytes and, past 15
// characters, a block of its own. A board's 65,535 echotags fit in about
// 1.5 MiB this way.
#ifndef TORV_COMMON_TEXT_TEXT_POOL_H_
#define TORV_COMMON_TEXT_TEXT_POOL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torv {

// Texts by their number, in the order added.
class TextPool {
 public:
  // Adds a text; its number is the size before.
  void Add(std::string_view text) {
    bytes_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  }
  std::string_view operator[](std::size_t n) const {
    const std::size_t begin = n == 0 ? 0 : ends_[n - 1];
    return std::string_view(bytes_).substr(begin, ends_[n] - begin);
  }
  std::size_t size() const { return ends_.size(); }

 private:
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
};

// A set of texts, asked whether it holds one: the texts are added, then
// sealed (sorted, repeats dropped) before the first question.
class TextSet {
 public:
  void Add(std::string_view text) { pool_.Add(text); }
  void Seal();
  bool Contains(std::string_view text) const;
  std::size_t size() const { return order_.size(); }

 private:
  TextPool pool_;
  std::vector<std::uint32_t> order_;  // the pool's numbers, by text
};

}  // namespace torv

#endif  // TORV_COMMON_TEXT_TEXT_POOL_H_
