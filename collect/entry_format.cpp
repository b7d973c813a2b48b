#include "collect/entry_format.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "platform/platform.h"

namespace namvoro {
namespace {

void MapCase(std::string_view in, LetterCase letter_case, std::string& out) {
  out.reserve(in.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(in.data());
  const auto length = static_cast<std::int32_t>(in.size());
  std::int32_t i = 0;
  while (i < length) {
    if (s[i] < 0x80) {
      char c = static_cast<char>(s[i++]);
      if (letter_case == LetterCase::kUpper && c >= 'a' && c <= 'z') c -= 'a' - 'A';
      if (letter_case == LetterCase::kLower && c >= 'A' && c <= 'Z') c += 'a' - 'A';
      out.push_back(c);
      continue;
    }
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {  // not valid UTF-8: keep the bytes as they are
      out.append(in.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      continue;
    }
    const UChar32 mapped = letter_case == LetterCase::kUpper ? u_toupper(c) : u_tolower(c);
    char buffer[U8_MAX_LENGTH];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), n, mapped);
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string FormatEntry(std::string_view name, bool without_path, LetterCase letter_case) {
  if (without_path) {
    const std::size_t sep = name.rfind(platform::kPathSeparator);
    if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
  }
  return MapLetterCase(name, letter_case);
}

std::string MapLetterCase(std::string_view text, LetterCase letter_case) {
  if (letter_case == LetterCase::kKept) return std::string(text);
  std::string out;
  MapCase(text, letter_case, out);
  return out;
}

}  // namespace namvoro
