/*
 * Adds read and search permission for others to the folder and reports whether the effective user
 * id is root.
 */
#include "tests/support/as_nobody.h"

#include <unistd.h>

#include <filesystem>

namespace namvoro::testing {

bool PrepareForNobody(const std::string& folder) {
  std::filesystem::permissions(
      folder, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  return geteuid() == 0;
}

}  // namespace namvoro::testing
