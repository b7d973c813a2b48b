#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace namvoro::platform {

// The local paths of a text/uri-list payload (RFC 2483: one URI per line, lines starting
// with "#" are comments). Every URI must be a file: URI without a host or with the host
// "localhost"; otherwise the payload is no file list and the result is empty. Percent-escapes
// are decoded to the bytes of the path as they stand, whether they are text or not (see
// ShowableName); a trailing separator is dropped except from the root.
std::optional<std::vector<std::string>> LocalPathsFromUriList(std::string_view uri_list);

}  // namespace namvoro::platform
