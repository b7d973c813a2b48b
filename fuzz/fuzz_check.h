// Shared by the fuzzers: the check that stops a run on a broken rule, and a UTF-8 test of
// our own, written from the table of well-formed byte sequences rather than from the
// decoding the program uses, so that the two can disagree.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Stops the run with the rule that broke; libFuzzer then keeps the input as a crash file.
#define FUZZ_CHECK(condition)                                                           \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (false)

namespace namvoro::fuzz {

// Length of the well-formed UTF-8 sequence at `at`, or 0 (the Unicode standard's table of
// well-formed byte sequences: second-byte ranges rule out overlong forms, surrogates and
// code points beyond U+10FFFF).
inline std::size_t WellFormedLength(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) -> unsigned {
    return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0x100u;
  };
  const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const unsigned b0 = byte(0);
  if (b0 <= 0x7F) return 1;
  unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
  std::size_t length;
  if (in(b0, 0xC2, 0xDF)) {
    length = 2;
  } else if (b0 == 0xE0) {
    length = 3, lo = 0xA0;
  } else if (b0 == 0xED) {
    length = 3, hi = 0x9F;
  } else if (in(b0, 0xE1, 0xEF)) {
    length = 3;
  } else if (b0 == 0xF0) {
    length = 4, lo = 0x90;
  } else if (b0 == 0xF4) {
    length = 4, hi = 0x8F;
  } else if (in(b0, 0xF1, 0xF3)) {
    length = 4;
  } else {
    return 0;
  }
  if (!in(byte(1), lo, hi)) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!in(byte(i), 0x80, 0xBF)) return 0;
  }
  return length;
}

inline bool IsValidUtf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t length = WellFormedLength(s, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace namvoro::fuzz
