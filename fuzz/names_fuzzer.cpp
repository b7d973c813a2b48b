// Raw file-name bytes to a usable name: whatever the file system hands over, the name that
// reaches the program is valid UTF-8 without control characters, and differs from the raw
// bytes only where a byte was unusable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/names.h"

namespace {

using namvoro::fuzz::HasControlCharacter;
using namvoro::fuzz::IsValidUtf8;
using namvoro::fuzz::WellFormedLength;

// The rule of NameFromBytes applied with our own UTF-8 table: a byte that starts no
// well-formed sequence (a continuation byte can start none, so it cannot belong to an
// earlier one either) and a control character each become one "?".
std::string Reference(std::string_view raw) {
  std::string name;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t length = WellFormedLength(raw, at);
    if (length == 0 || (raw[at] >= 1 && raw[at] <= 31)) {
      name += '?';
      ++at;
    } else {
      name.append(raw, at, length);
      at += length;
    }
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string name = namvoro::platform::NameFromBytes(raw);

  FUZZ_CHECK(IsValidUtf8(name));
  FUZZ_CHECK(!HasControlCharacter(name));
  // One "?" stands for one unusable byte, so the name keeps the raw length and every other
  // byte in place.
  FUZZ_CHECK(name.size() == raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) FUZZ_CHECK(name[i] == raw[i] || name[i] == '?');
  if (IsValidUtf8(raw) && !HasControlCharacter(raw)) FUZZ_CHECK(name == raw);
  FUZZ_CHECK(namvoro::platform::NameFromBytes(name) == name);

  // A bad byte never swallows a good neighbour, nor does a good sequence vanish into "?".
  FUZZ_CHECK(name == Reference(raw));
  return 0;
}
