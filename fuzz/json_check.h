// A strict check of a JSON text (RFC 8259) and of UTF-8, for the fuzz
// targets that look at what the programs write.
#ifndef TORV_FUZZ_JSON_CHECK_H_
#define TORV_FUZZ_JSON_CHECK_H_

#include <cstddef>
#include <string_view>

namespace torv::fuzzing {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
inline bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    unsigned cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      // Leads C0 and C1 are excluded because they could only encode values below 0x80, so two-byte
      // forms need no overlong test later.
      n = 1;
      cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      cp = b & 0x07u;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= text.size()) {
        return false;
      }
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0u) != 0x80u) {
        return false;
      }
      // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // The byte patterns alone still admit bad values: E0 80 80 gives 0, ED A0 80 gives the
    // surrogate 0xD800 and F4 90 80 80 gives 0x110000.
    if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

// A recursive descent parser that builds nothing: the methods share the cursor at_, which only
// moves forward, and Value calls itself for nested values. A failure leaves the cursor where it
// stopped, so an object serves for one Check. The text is only viewed and must outlive the
// checker.
class JsonChecker {
 public:
  explicit JsonChecker(std::string_view text) : text_(text) {}

  // True when the whole text is one JSON value with blanks around it.
  bool Check() {
    Blanks();
    if (!Value(0)) {
      return false;
    }
    Blanks();
    // Anything left over fails the check, as in "1 2", where the cursor stops at the 2.
    return at_ == text_.size();
  }

 private:
  // Bounds the recursion, and so the stack, on deeply nested input. The outermost value has depth
  // 0, so 65 nested arrays pass and a 66th is refused.
  static constexpr int kMaxDepth = 64;

  bool More() const { return at_ < text_.size(); }
  // Requires More() to be true, since the index is not checked here.
  char Peek() const { return text_[at_]; }
  void Blanks() {
    while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' ||
                      Peek() == '\r')) {
      ++at_;
    }
  }
  // The cursor moves only on a match, so callers can use this for optional characters too.
  bool Eat(char c) {
    if (More() && Peek() == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Literal(std::string_view word) {
    // Near the end substr yields a shorter piece, which compares unequal instead of reading too
    // far.
    if (text_.substr(at_, word.size()) != word) {
      return false;
    }
    at_ += word.size();
    return true;
  }
  bool Digits() {
    const std::size_t start = at_;
    while (More() && Peek() >= '0' && Peek() <= '9') {
      ++at_;
    }
    return at_ > start;
  }
  bool Number() {
    Eat('-');
    // A leading zero stands alone: for 012 the number ends after the 0, and the caller then fails
    // on the 1.
    if (Eat('0')) {
      // no more digits before the fraction
    } else if (!More() || Peek() < '1' || Peek() > '9' || !Digits()) {
      return false;
    }
    if (Eat('.') && !Digits()) {
      return false;
    }
    if (More() && (Peek() == 'e' || Peek() == 'E')) {
      ++at_;
      if (!Eat('+')) {
        Eat('-');
      }
      return Digits();
    }
    return true;
  }
  bool String() {
    if (!Eat('"')) {
      return false;
    }
    const std::size_t start = at_;
    while (More() && Peek() != '"') {
      const auto c = static_cast<unsigned char>(Peek());
      // The unsigned cast keeps bytes from 0x80 up out of this test; they are judged by IsUtf8 at
      // the end.
      if (c < 0x20) {
        return false;
      }
      if (c == '\\') {
        ++at_;
        if (!More()) {
          return false;
        }
        const char e = Peek();
        if (e == 'u') {
          // The loop stops on the fourth hex digit, and the increment shared by all characters
          // then steps past it.
          for (int k = 0; k < 4; ++k) {
            ++at_;
            if (!More() ||
                std::string_view("0123456789abcdefABCDEF").find(Peek()) ==
                    std::string_view::npos) {
              return false;
            }
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) ==
                   std::string_view::npos) {
          return false;
        }
      }
      ++at_;
    }
    // If the text ran out before a closing quote, Eat fails here.
    return IsUtf8(text_.substr(start, at_ - start)) && Eat('"');
  }
  bool Value(int depth) {
    if (!More() || depth > kMaxDepth) {
      return false;
    }
    switch (Peek()) {
      case '{':
        ++at_;
        Blanks();
        // The empty object is accepted only here. After a comma a member must follow, so {"a":1,}
        // fails in String.
        if (Eat('}')) {
          return true;
        }
        do {
          Blanks();
          if (!String()) {
            return false;
          }
          Blanks();
          if (!Eat(':')) {
            return false;
          }
          Blanks();
          if (!Value(depth + 1)) {
            return false;
          }
          Blanks();
        } while (Eat(','));
        return Eat('}');
      case '[':
        ++at_;
        Blanks();
        // Likewise [] passes here, but in [1,] the closing bracket reaches Number, which refuses
        // it.
        if (Eat(']')) {
          return true;
        }
        do {
          Blanks();
          if (!Value(depth + 1)) {
            return false;
          }
          Blanks();
        } while (Eat(','));
        return Eat(']');
      case '"':
        return String();
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        return Number();
    }
  }

  std::string_view text_;
  // Never exceeds text_.size(), which keeps the substr calls from throwing.
  std::size_t at_ = 0;
};

inline bool IsJson(std::string_view text) { return JsonChecker(text).Check(); }

}  // namespace torv::fuzzing

#endif  // TORV_FUZZ_JSON_CHECK_H_
