/*
 * Decides whether a name's bytes can be shown as they stand, escapes those that cannot, and
 * shortens overlong lines in the middle. DecodeSequence is the shared step, and ShowableName and
 * EscapedName judge each code point by the same rule, so a name that ShowableName accepts comes
 * back unchanged from EscapedName.
 */
#include "platform/names.h"

#include <cstdint>

namespace namvoro::platform {
namespace {

bool ShowableCodePoint(std::uint32_t cp) {
  return cp >= 0x20 && cp != 0x7F && cp != 0x85 && cp != 0x2028 && cp != 0x2029;
}

bool PlainAscii(char c) {
  return c >= 0x20 && c < 0x7F;
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

// Returns the sequence's byte length and sets cp, or 0 for a bad lead or continuation byte, a
// cut-off, overlong or surrogate sequence, or one above U+10FFFF; s must not be empty.
std::size_t DecodeSequence(std::string_view s, std::uint32_t& cp) {
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  std::size_t len;
  std::uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool ShowableName(std::string_view name) {
  while (!name.empty()) {
    // Nearly every name is plain printable ASCII, which needs no look at its sequences.
    if (PlainAscii(name[0])) {
      name.remove_prefix(1);
      continue;
    }
    std::uint32_t cp = 0;
    const std::size_t len = DecodeSequence(name, cp);
    if (len == 0 || !ShowableCodePoint(cp)) return false;
    name.remove_prefix(len);
  }
  return true;
}

std::string EscapedName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    std::uint32_t cp = 0;
    const std::size_t len = DecodeSequence(name, cp);
    if (len != 0 && ShowableCodePoint(cp)) {
      out.append(name.substr(0, len));
      name.remove_prefix(len);
      continue;
    }
    // An undecodable byte or an ASCII control byte is escaped alone and decoding resumes at the
    // next byte, so a lone 0xFF becomes \xFF.
    if (len == 0 || len == 1) {
      const auto byte = static_cast<std::uint8_t>(name[0]);
      switch (byte) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
      }
      name.remove_prefix(1);
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 15];
      name.remove_prefix(len);
    }
  }
  return out;
}

bool HoldsReplacementCharacter(std::string_view name) {
  return name.find("\xEF\xBF\xBD") != std::string_view::npos;
}

namespace {

// Any byte that is not 10xxxxxx counts as a character, including an invalid one.
bool StartsCharacter(char byte) {
  return (static_cast<std::uint8_t>(byte) & 0xC0) != 0x80;
}

// How many characters `line` holds.
std::size_t CharacterCount(std::string_view line) {
  std::size_t count = 0;
  for (const char byte : line) count += StartsCharacter(byte) ? 1 : 0;
  return count;
}

// The first `n` characters of `line`, as bytes.
std::string_view FirstCharacters(std::string_view line, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < line.size(); ++at) {
    // Breaks on the byte that starts character n+1, so the cut never splits a sequence.
    if (StartsCharacter(line[at]) && seen++ == n) break;
  }
  return line.substr(0, at);
}

// The last `n` characters of `line`, as bytes.
std::string_view LastCharacters(std::string_view line, std::size_t n) {
  std::size_t at = line.size();
  for (std::size_t seen = 0; at > 0 && seen < n;) {
    --at;
    if (StartsCharacter(line[at])) ++seen;
  }
  return line.substr(at);
}

}  // namespace

std::string ShortenedLines(std::string_view text, std::size_t max_characters) {
  // With 40, head is 16 and tail 23, which with the ellipsis makes 40.
  const std::size_t head = max_characters * 2 / 5;
  const std::size_t tail = max_characters - head - 1;
  std::string out;
  while (true) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // A line has no more characters than bytes, so most lines skip the count.
    if (line.size() > max_characters && CharacterCount(line) > max_characters) {
      out.append(FirstCharacters(line, head)).append("…").append(LastCharacters(line, tail));
    } else {
      out.append(line);
    }
    if (end == std::string_view::npos) break;
    // A \r\n pair ends one line at \r and an empty one at \n, so both bytes are kept.
    out.push_back(text[end]);
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace namvoro::platform
