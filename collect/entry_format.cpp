#include "collect/entry_format.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace namvoro {

std::string_view StripPath(std::string_view name, bool without_path) {
  if (without_path) {
    const std::size_t sep = name.rfind(platform::kPathSeparator);
    if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
  }
  return name;
}

std::size_t MapLetterCaseInto(std::string_view text, LetterCase letter_case, char* out) {
  if (letter_case == LetterCase::kKept) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
  }
  const bool upper = letter_case == LetterCase::kUpper;
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  std::int32_t n = 0;
  while (i < length) {
    if (s[i] < 0x80) {
      std::uint8_t c = s[i++];
      if (upper && c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - ('a' - 'A'));
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c + ('a' - 'A'));
      o[n++] = c;
      continue;
    }
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {  // not valid UTF-8: keep the bytes as they are
      for (std::int32_t k = start; k < i; ++k) o[n++] = s[k];
      continue;
    }
    U8_APPEND_UNSAFE(o, n, upper ? u_toupper(c) : u_tolower(c));
  }
  return static_cast<std::size_t>(n);
}

std::string FormatEntry(std::string_view name, bool without_path, LetterCase letter_case) {
  return MapLetterCase(StripPath(name, without_path), letter_case);
}

std::string MapLetterCase(std::string_view text, LetterCase letter_case) {
  std::string out(MaxMappedLength(text.size()), '\0');
  out.resize(MapLetterCaseInto(text, letter_case, out.data()));
  return out;
}

}  // namespace namvoro
