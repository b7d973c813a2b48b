#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace namvoro::platform {

// The items of a text/uri-list payload (RFC 2483: one URI per line, lines starting with "#"
// are comments; a byte order mark at its start is ignored).
struct UriListItems {
  // The local paths of the file: URIs without a host or with the host "localhost", in
  // order. Percent-escapes are decoded to the bytes of the path as they stand, whether they
  // are text or not (see ShowableName); a trailing separator is dropped except from the root.
  std::vector<std::string> paths;
  // Every other line as it stands: places a file manager shows that are no local files (the
  // trash, recently used files, network shares) and anything else.
  std::vector<std::string> elsewhere;
};

// The items of `uri_list`, or nothing when it is no list of files at all: when no line is a
// file: URI or the URI of a place outside the web (only web addresses, or text that is no
// URI). A list without any line is a list of no files.
std::optional<UriListItems> ItemsFromUriList(std::string_view uri_list);

}  // namespace namvoro::platform
