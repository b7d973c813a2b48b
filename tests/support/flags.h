// The option flags as the tests set them: fourteen "0"/"1" characters, flag 0 first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "options/module1.h"

namespace namvoro::testing {

inline void SetFlags(const char* flags) {
  for (std::size_t i = 0; i < Module1::OptionFlags.size(); ++i) {
    Module1::OptionFlags[i] = static_cast<std::int16_t>(flags[i] - '0');
  }
}

inline constexpr const char* kDefaultFlags = "01010101000110";
// Drop order, full path, files and folders, case kept, folders expanded.
inline constexpr const char* kEverything = "10100011000110";

}  // namespace namvoro::testing
