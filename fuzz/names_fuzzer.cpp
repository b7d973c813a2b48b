// Raw file-name bytes, as the file system or a drag source hands them over: whether the
// name can be shown as one line of text, and how it is written in a message when it cannot.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/names.h"

namespace {

using namvoro::fuzz::WellFormedLength;

// The code point of the well-formed sequence of `length` bytes at `at`.
std::uint32_t CodePoint(std::string_view s, std::size_t at, std::size_t length) {
  static constexpr unsigned kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t cp = static_cast<unsigned char>(s[at]) & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return cp;
}

bool BreaksTheLine(std::uint32_t cp) {
  return cp < 0x20 || cp == 0x7F || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

// The rules applied with our own UTF-8 table: every byte that starts no well-formed sequence
// and every character that is no part of one line of text is escaped; the rest stays.
std::string Reference(std::string_view raw, bool& showable) {
  showable = true;
  std::string out;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t length = WellFormedLength(raw, at);
    const std::uint32_t cp = length == 0 ? 0 : CodePoint(raw, at, length);
    if (length != 0 && !BreaksTheLine(cp)) {
      out.append(raw, at, length);
      at += length;
      continue;
    }
    showable = false;
    char escape[8];
    if (length > 1) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(cp));
      at += length;
    } else {
      const auto byte = static_cast<unsigned char>(raw[at]);
      if (byte == '\n' || byte == '\r' || byte == '\t') {
        std::snprintf(escape, sizeof escape, "\\%c", byte == '\n' ? 'n' : byte == '\r' ? 'r' : 't');
      } else {
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      }
      ++at;
    }
    out += escape;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  bool showable = false;
  const std::string reference = Reference(raw, showable);

  FUZZ_CHECK(namvoro::platform::ShowableName(raw) == showable);
  const std::string escaped = namvoro::platform::EscapedName(raw);
  FUZZ_CHECK(escaped == reference);
  // What a message shows is itself one line of text, and a showable name is shown unchanged.
  FUZZ_CHECK(namvoro::platform::ShowableName(escaped));
  if (showable) FUZZ_CHECK(escaped == raw);
  return 0;
}
