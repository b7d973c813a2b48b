// A set of directory identities, as a walk keeps them: one for each folder it has entered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_system.h"

namespace namvoro {

// Kept in one array, the next free place taken on a collision: a walk of a hundred thousand
// folders adds as many identities without as many allocations, and the set is freed in one
// piece rather than node by node, which on the window's thread took longer than a frame.
class DirIdSet {
 public:
  // Adds `id`; false where it was there already.
  bool Insert(const platform::DirId& id) {
    if (id == kNone) {
      const bool added = !has_none_;
      has_none_ = true;
      return added;
    }
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    platform::DirId& slot = Find(slots_, bits_, id);
    if (slot == id) return false;
    slot = id;
    ++size_;
    return true;
  }

 private:
  // The one identity that marks a free place, and is kept apart when it comes.
  static constexpr platform::DirId kNone{~std::uint64_t{0}, ~std::uint64_t{0}};

  // Where `id` is, or the free place it would take: from the top bits of its hash, which
  // multiplying mixes best, on to the next places.
  static platform::DirId& Find(std::vector<platform::DirId>& slots, int bits,
                               const platform::DirId& id) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(
        ((id.inode ^ id.device * 0xC2B2AE3D27D4EB4Full) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    for (;; ++at) {
      platform::DirId& slot = slots[at & mask];
      if (slot == id || slot == kNone) return slot;
    }
  }

  void Grow() {
    const int bits = slots_.empty() ? 6 : bits_ + 1;
    std::vector<platform::DirId> grown(std::size_t{1} << bits, kNone);
    for (const platform::DirId& id : slots_) {
      if (!(id == kNone)) Find(grown, bits, id) = id;
    }
    slots_.swap(grown);
    bits_ = bits;
  }

  std::vector<platform::DirId> slots_;
  int bits_ = 0;
  std::size_t size_ = 0;
  bool has_none_ = false;
};

}  // namespace namvoro
