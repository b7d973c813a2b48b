#include "collect/dir_id_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace namvoro {
namespace {

// Identities as a walk meets them: inodes one after the other, the same inode on other
// devices, far-apart numbers, and the one identity the set keeps apart. Each is new once,
// and known from then on, through every growth of the set.
TEST(DirIdSetTest, EachIdentityIsNewOnceThroughEveryGrowth) {
  std::vector<platform::DirId> ids;
  for (std::uint64_t inode = 2; inode < 40000; ++inode) ids.push_back({2049, inode});
  for (std::uint64_t device = 0; device < 300; ++device) ids.push_back({device, 2});
  for (std::uint64_t k = 2; k < 64; ++k) ids.push_back({7, std::uint64_t{1} << k});
  ids.push_back({~std::uint64_t{0}, ~std::uint64_t{0}});
  ids.push_back({0, 0});
  DirIdSet set;
  for (const platform::DirId& id : ids) {
    EXPECT_TRUE(set.Insert(id)) << id.device << ":" << id.inode;
  }
  for (const platform::DirId& id : ids) {
    EXPECT_FALSE(set.Insert(id)) << id.device << ":" << id.inode;
  }
}

}  // namespace
}  // namespace namvoro
