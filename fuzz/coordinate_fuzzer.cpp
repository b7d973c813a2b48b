// The stored window position is text in the user's settings file, which anyone may edit.
// Whatever it holds, a coordinate that comes out must be the text's decimal value rounded
// half to even, and fit 32 bits. The reference here works on the digits themselves, with no
// floating point, so that it is exact for any number of digits and any exponent.
#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "settings/store.h"
#include "shell/placement.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view Digits(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  const std::string_view digits = text.substr(0, end);
  text.remove_prefix(end);
  return digits;
}

// The notation of a stored coordinate: spaces around, an optional sign, digits and a
// fraction behind the user's decimal separator (at least one digit in all), and an optional
// exponent as SingleToText writes it for large values.
std::optional<std::int32_t> ReferenceCoordinate(std::string_view text, std::string_view separator) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::string_view whole = Digits(text);
  std::string_view fraction;
  if (text.substr(0, separator.size()) == separator) {
    text.remove_prefix(separator.size());
    fraction = Digits(text);
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  std::int64_t exponent = 0;
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    std::string_view rest = text.substr(1);
    bool negative_exponent = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
      negative_exponent = rest.front() == '-';
      rest.remove_prefix(1);
    }
    const std::string_view exponent_digits = Digits(rest);
    if (!exponent_digits.empty()) {  // else the "e" is no exponent, and the text no number
      // Capped far beyond the digits an input can hold: the value is out of range or
      // rounds to zero either way.
      for (const char c : exponent_digits) {
        exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000);
      }
      if (negative_exponent) exponent = -exponent;
      text = rest;
    }
  }
  if (!text.empty()) return std::nullopt;

  // All significant digits, and where the decimal point falls among them.
  std::string digits = std::string(whole) + std::string(fraction);
  std::int64_t point = static_cast<std::int64_t>(whole.size()) + exponent;
  const std::size_t leading_zeros = std::min(digits.find_first_not_of('0'), digits.size());
  digits.erase(0, leading_zeros);
  point -= static_cast<std::int64_t>(leading_zeros);
  if (digits.empty()) return 0;
  // A point before the first digit, with at least one 0 behind it, leaves less than one half.
  if (point < 0) return 0;
  // More than twelve digits before the point are far beyond 32 bits whatever follows; up to
  // twelve fit 64 bits.
  if (point > 12) return std::nullopt;
  if (digits.size() < static_cast<std::size_t>(point)) {
    digits.resize(static_cast<std::size_t>(point), '0');
  }
  std::int64_t magnitude = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(point); ++i) {
    magnitude = magnitude * 10 + (digits[i] - '0');
  }
  const std::string_view below = std::string_view(digits).substr(static_cast<std::size_t>(point));

  // The part below the point against one half: its first digit decides, unless it is a 5,
  // when any later non-zero digit puts it above.
  int against_half = -1;
  if (!below.empty() && below.front() > '5') against_half = 1;
  if (!below.empty() && below.front() == '5') {
    against_half = below.substr(1).find_first_not_of('0') == std::string_view::npos ? 0 : 1;
  }
  if (against_half > 0 || (against_half == 0 && magnitude % 2 == 1)) ++magnitude;

  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

// The locales with another decimal separator than C's "." that an input may ask for with
// its first byte (1 or 2): German "," and Pashto's two-byte U+066B. fuzz.sh compiles them
// and names their folder in LOCPATH; without them, such inputs are skipped. (setlocale, not
// newlocale: with LOCPATH, glibc's newlocale loses a little memory on every call.)
namespace {
const char* const kLocales[] = {"C", "de_DE.UTF-8", "ps_AF.UTF-8"};
bool g_available[] = {true, false, false};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (int i = 1; i < 3; ++i) {
    g_available[i] = std::setlocale(LC_NUMERIC, kLocales[i]) != nullptr;
    if (!g_available[i])
      std::fprintf(stderr, "no locale %s: its inputs are skipped\n", kLocales[i]);
  }
  std::setlocale(LC_NUMERIC, "C");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t locale = size > 0 && data[0] >= 1 && data[0] <= 2 ? data[0] : 0;
  if (!g_available[locale]) return 0;
  if (locale != 0) {
    text.erase(0, 1);
    std::setlocale(LC_NUMERIC, kLocales[locale]);
  }
  const std::string separator = namvoro::DecimalSeparator();

  const std::optional<std::int32_t> parsed = namvoro::ParseStoredCoordinate(text);
  const std::optional<std::int32_t> expected = ReferenceCoordinate(text, separator);
  if (locale != 0) std::setlocale(LC_NUMERIC, "C");
  if (parsed != expected) {
    std::fprintf(stderr, "%s text \"%s\": parsed %s%lld, expected %s%lld\n", kLocales[locale],
                 text.c_str(), parsed ? "" : "nothing ",
                 parsed ? static_cast<long long>(*parsed) : 0LL, expected ? "" : "nothing ",
                 expected ? static_cast<long long>(*expected) : 0LL);
  }
  FUZZ_CHECK(parsed == expected);
  return 0;
}
