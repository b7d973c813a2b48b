// The text/uri-list of a drop comes from whatever program the user drags from. Two kinds of
// input: any bytes as the payload, where every path that comes out must be a whole local
// path; and a list this fuzzer encodes itself from names, where each name must come back
// byte for byte as it went in, text or not.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/uri_list.h"

namespace {

using namvoro::platform::ItemsFromUriList;
using namvoro::platform::UriListItems;

void CheckWhole(const std::optional<UriListItems>& items) {
  if (!items) return;
  for (const std::string& path : items->paths) {
    FUZZ_CHECK(!path.empty() && path.front() == '/');
    FUZZ_CHECK(path.size() == 1 || path.back() != '/');
  }
  // What is kept as it stands is one line of the list, never a comment or an empty line.
  for (const std::string& item : items->elsewhere) {
    FUZZ_CHECK(!item.empty() && item.front() != '#');
    FUZZ_CHECK(item.find_first_of("\r\n") == std::string::npos);
  }
}

// What a well-behaved drag source sends for `name`, the path below the root. `style` picks
// the spelling: which prefix, whether every byte is escaped or only those that must be, and
// the case of the hex digits.
std::string Encode(std::string_view name, std::uint8_t style) {
  static constexpr std::string_view kPrefixes[] = {"file:///", "file://localhost/",
                                                   "FILE://LocalHost/", "file:/"};
  const std::string_view prefix = kPrefixes[style & 3];
  const bool escape_all = (style & 4) != 0;
  const char* hex = (style & 8) != 0 ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string uri(prefix);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // "file:/" followed by "/" would read as a host; so would the prefix's own slash.
    const bool leading_slash = i == 0 && byte == '/' && prefix == "file:/";
    if (escape_all || leading_slash || byte == '%' || byte <= ' ' || byte >= 0x7F) {
      uri += '%';
      uri += hex[byte >> 4];
      uri += hex[byte & 15];
    } else {
      uri += static_cast<char>(byte);
    }
  }
  return uri;
}

void CheckRoundTrip(std::string_view input) {
  if (input.empty()) return;
  const std::uint8_t style = static_cast<std::uint8_t>(input.front());
  input.remove_prefix(1);
  const std::string_view line_end = (style & 16) != 0 ? "\n" : "\r\n";

  std::string uri_list = (style & 32) != 0 ? "# from a drag source\r\n" : "";
  std::vector<std::string> expected;
  // Names are separated by newlines.
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view name = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    uri_list += Encode(name, style);
    uri_list += line_end;
    std::string path = "/" + std::string(name);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    expected.push_back(std::move(path));
  }
  const auto items = ItemsFromUriList(uri_list);
  FUZZ_CHECK(items.has_value());
  FUZZ_CHECK(items->paths == expected);
  FUZZ_CHECK(items->elsewhere.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckWhole(ItemsFromUriList(input));
  CheckRoundTrip(input);
  return 0;
}
