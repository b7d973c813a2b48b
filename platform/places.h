// Places of the desktop's virtual file system: items a file manager shows in its trash, its
// "Recent" view and on network shares, given as URIs such as trash:///..., recent:///...,
// smb://... or sftp://..., and the local view that the desktop gives of them (its FUSE mount).
// A drop reads such an item through a local path and shows it as the user knows it.
#pragma once

#include <optional>
#include <string>

namespace namvoro::platform {

// An item the program reads through one path and shows as another.
struct Place {
  std::string path;   // the local path the walk reads
  std::string shown;  // the location as the user knows it: a share's URL with the path inside
                      // it, a trashed file's original path; what lies below `path` is shown
                      // below it under the same names
};

class Places {
 public:
  virtual ~Places() = default;
  // Where the item `uri` (no file: URI) can be read, and how it is shown; nothing when it has
  // no local path (a share that is not mounted, a place the desktop does not know).
  virtual std::optional<Place> Resolve(const std::string& uri) = 0;
  // How the local path `path` is shown when it lies in the desktop's local view of a virtual
  // place; nothing for any other path. Called for every dropped path: an ordinary path must
  // cost no more than a comparison.
  virtual std::optional<std::string> Shown(const std::string& path) = 0;
};

// Places where the desktop has no virtual file system: nothing has a local path, every path
// is shown as itself.
class NoPlaces final : public Places {
 public:
  std::optional<Place> Resolve(const std::string& /*uri*/) override { return std::nullopt; }
  std::optional<std::string> Shown(const std::string& /*path*/) override { return std::nullopt; }
};

inline Places& NoVirtualPlaces() {
  static NoPlaces places;
  return places;
}

}  // namespace namvoro::platform
