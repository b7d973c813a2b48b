// The places of the desktop's virtual file system through GIO, the desktop's own library,
// and GVfs behind it. GIO is loaded when an item first needs it, so the program starts and
// works where it is missing; then no item has a local path.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/places.h"

namespace namvoro::platform {

class GioPlaces final : public Places {
 public:
  // `runtime_dir` is the user's runtime folder ($XDG_RUNTIME_DIR), below which GVfs mounts
  // its local view of the virtual places (the folder "gvfs"); "" for none.
  explicit GioPlaces(const std::string& runtime_dir);
  ~GioPlaces() override;
  GioPlaces(const GioPlaces&) = delete;
  GioPlaces& operator=(const GioPlaces&) = delete;

  std::optional<Place> Resolve(const std::string& uri) override;
  std::optional<std::string> Shown(const std::string& path) override;

  struct Call;

 private:
  template <typename Answer, typename Work>
  std::optional<Answer> WithinTime(Work work);

  std::string fuse_folder_;  // the runtime folder's "gvfs/", with its separator
  // A call that has not answered in time: until it does, GIO is not asked again.
  std::shared_ptr<Call> unanswered_;
};

// The user's runtime folder as the desktop names it: $XDG_RUNTIME_DIR, or "" when unset.
std::string UserRuntimeDir();

}  // namespace namvoro::platform
