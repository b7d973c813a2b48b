#include "platform/names.h"

#include <cstdint>

namespace namvoro::platform {
namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not valid
// (overlong forms, surrogates and code points beyond U+10FFFF included).
std::size_t ValidSequenceLength(std::string_view s) {
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  std::size_t len;
  std::uint32_t min;
  std::uint32_t cp;
  if (b0 < 0x80) return 1;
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

}  // namespace

std::string NameFromBytes(std::string_view raw) {
  std::string out;
  NameFromBytes(raw, out);
  return out;
}

void NameFromBytes(std::string_view raw, std::string& out) {
  // Nearly every name is plain printable ASCII, which needs no look at its sequences.
  std::size_t plain = 0;
  while (plain < raw.size() && raw[plain] >= 0x20 && raw[plain] < 0x7F) ++plain;
  out.assign(raw.substr(0, plain));
  raw.remove_prefix(plain);
  while (!raw.empty()) {
    const std::size_t len = ValidSequenceLength(raw);
    if (len == 0) {
      out.push_back('?');
      raw.remove_prefix(1);
    } else if (len == 1 && raw[0] >= 1 && raw[0] <= 31) {
      out.push_back('?');
      raw.remove_prefix(1);
    } else {
      out.append(raw.substr(0, len));
      raw.remove_prefix(len);
    }
  }
}

}  // namespace namvoro::platform
