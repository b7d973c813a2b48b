/*
 * Splits a text/uri-list payload into lines and sorts each one into a local path or an item kept
 * as written. ItemsFromUriList drives the pass. LocalPath takes file: URIs apart with
 * StartsWithNoCase and PercentDecode. SchemeOf is asked only when no line gave a local path, to
 * tell a list of places from web links or plain text.
 */
#include "platform/uri_list.h"

#include "platform/platform.h"

namespace namvoro::platform {
namespace {

// -1 marks a character that is no hex digit, so PercentDecode copies the '%' as it stands.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only `s` is lowered, so `prefix` must be written in lower case: "FILE:" matches "file:".
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // "a%20b" gives "a b"; "%zz", and a "%2" at the very end, stay as written.
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The path of one file: URI, or nothing when the URI is no local file.
std::optional<std::string> LocalPath(std::string_view uri) {
  if (!StartsWithNoCase(uri, "file:")) return std::nullopt;
  uri.remove_prefix(5);
  if (uri.substr(0, 2) == "//") {
    uri.remove_prefix(2);
    const std::size_t slash = uri.find('/');
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) {
      return std::nullopt;
    }
    if (slash == std::string_view::npos) return std::nullopt;
    uri.remove_prefix(slash);
  }
  if (uri.empty() || uri.front() != '/') return std::nullopt;
  std::string path = PercentDecode(uri);
  while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  return path;
}

// The scheme of `uri` in lower case (RFC 3986: a letter, then letters, digits, "+", "-" or
// "."; then ":"), or "" when it has none.
std::string SchemeOf(std::string_view uri) {
  std::string scheme;
  // "Trash:/x" gives "trash". A digit, "+", "-" or "." first, any other character, or no ":" at
  // all gives "".
  for (const char c : uri) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c == ':') return scheme;
    if (!letter &&
        (scheme.empty() || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
      return {};
    }
    scheme.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return {};
}

}  // namespace

std::optional<UriListItems> ItemsFromUriList(std::string_view uri_list) {
  UriListItems items;
  bool files = true;  // a list without any line is a list of no files
  if (uri_list.starts_with("\xEF\xBB\xBF")) uri_list.remove_prefix(3);
  while (!uri_list.empty()) {
    const std::size_t end = uri_list.find_first_of("\r\n");
    std::string_view line = uri_list.substr(0, end);
    // With "\r\n" the line ends at "\r", and the "\n" then leaves an empty line, which is skipped
    // below.
    uri_list.remove_prefix(end == std::string_view::npos ? uri_list.size() : end + 1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    if (auto path = LocalPath(line)) {
      items.paths.push_back(std::move(*path));
    } else {
      items.elsewhere.emplace_back(line);
    }
  }
  // Links dragged from a web browser are no files; the places a file manager shows are.
  if (items.paths.empty() && !items.elsewhere.empty()) {
    files = false;
    for (const std::string& item : items.elsewhere) {
      const std::string scheme = SchemeOf(item);
      // "trash:/" alone keeps the payload a list.
      if (!scheme.empty() && scheme != "http" && scheme != "https") files = true;
    }
  }
  if (!files) return std::nullopt;
  return items;
}

}  // namespace namvoro::platform
