// GIO is loaded only for what may be a place of the desktop's virtual file system: a drop of
// ordinary paths costs one comparison each.
#include "platform/gio_places.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace namvoro::platform {
namespace {

bool GioLoaded() {
  void* lib = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (lib != nullptr) dlclose(lib);
  return lib != nullptr;
}

TEST(GioPlaces, OrdinaryPathsAreShownAsThemselvesWithoutGio) {
  ASSERT_FALSE(GioLoaded());
  for (const char* runtime_dir : {"/run/user/1000", "/run/user/1000/", "", "relative"}) {
    GioPlaces places(runtime_dir);
    for (const char* path : {"/home/anna/Musik", "/run/user/1000", "/run/user/1000/gvfs",
                             "/run/user/1000/gvfsx/a", "/run/user/10000/gvfs/a"}) {
      EXPECT_FALSE(places.Shown(path).has_value()) << runtime_dir << " " << path;
    }
  }
  EXPECT_FALSE(GioLoaded());
}

}  // namespace
}  // namespace namvoro::platform
