#include "collect/entry_format.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace namvoro {

std::string_view EntryPart(std::string_view name, const EntryStyle& style) {
  const bool own_name = style.path == PathPart::kName ||
                        (style.path == PathPart::kRelative && style.relative_to == 0);
  if (own_name) {
    const std::size_t sep = name.rfind(platform::kPathSeparator);
    // A dropped root has no name of its own behind a separator; among relative paths it is
    // written as the root, not as an empty line.
    const bool root = style.path == PathPart::kRelative && sep == 0 && name.size() == 1;
    if (sep != std::string_view::npos && !root) name.remove_prefix(sep + 1);
  } else if (style.path == PathPart::kRelative && style.relative_to <= name.size()) {
    name.remove_prefix(style.relative_to);
  }
  if (style.without_extension) {
    // The last dot of the last name starts the extension; a name that begins with a dot
    // (".bashrc", ".config.json") is kept whole.
    const std::size_t sep = name.rfind(platform::kPathSeparator);
    const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
    if (start < name.size() && name[start] != '.') {
      const std::size_t dot = name.rfind('.');
      if (dot != std::string_view::npos && dot > start) name = name.substr(0, dot);
    }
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

std::string MapLetterCase(std::string_view text, LetterCase letter_case) {
  std::string out(MaxMappedLength(text.size()), '\0');
  out.resize(MapLetterCaseInto(text, letter_case, out.data()));
  return out;
}

// The characters that no POSIX shell treats specially anywhere in a word. Bytes of other
// scripts are letters to the shell. Everything else (blanks, quotes, "$", "*", "~", "#",
// "!", brackets, ...) is quoted, even where it would be harmless at that place.
bool ShellSafe(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c >= 0x80 || std::strchr("@%+=:,./-_", c) != nullptr;
    if (!safe || c == '\0') return false;
  }
  return true;
}

std::size_t ShellQuoteInto(std::string_view text, char* out) {
  char* o = out;
  *o++ = '\'';
  for (const char c : text) {
    if (c == '\'') {
      // The quote ends the quoting, stands escaped, and the quoting begins again.
      constexpr std::string_view kQuote = "'\\''";
      o = std::copy(kQuote.begin(), kQuote.end(), o);
    } else {
      *o++ = c;
    }
  }
  *o++ = '\'';
  return static_cast<std::size_t>(o - out);
}

std::string ShellUnquoted(std::string_view quoted) {
  std::string text;
  text.reserve(quoted.size());
  bool in_quotes = false;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '\'') {
      in_quotes = !in_quotes;
    } else if (c == '\\' && !in_quotes && i + 1 < quoted.size()) {
      text.push_back(quoted[++i]);
    } else {
      text.push_back(c);
    }
  }
  return text;
}

std::string FormatEntry(std::string_view name, const EntryStyle& style) {
  std::string entry = MapLetterCase(EntryPart(name, style), style.letter_case);
  if (style.shell_quoting && !ShellSafe(entry)) {
    std::string quoted(MaxQuotedLength(entry.size()), '\0');
    quoted.resize(ShellQuoteInto(entry, quoted.data()));
    return quoted;
  }
  return entry;
}

std::size_t SharedLength(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  // Eight bytes at a time to the first word that differs.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t wa;
    std::uint64_t wb;
    std::memcpy(&wa, a.data() + i, 8);
    std::memcpy(&wb, b.data() + i, 8);
    if (wa != wb) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace namvoro
