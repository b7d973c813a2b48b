/*
 * Reads up to three dot-separated decimal numbers from the front of a kernel release text into a
 * version record, stopping at the first character that breaks that pattern.
 */
#include "platform/kernel_release.h"

#include <cstdint>

namespace namvoro::platform {

void FillFromKernelRelease(std::string_view release, OSVERSIONINFOA* info) {
  std::uint32_t numbers[3] = {0, 0, 0};
  std::size_t pos = 0;
  for (std::uint32_t& number : numbers) {
    if (pos >= release.size() || release[pos] < '0' || release[pos] > '9') break;
    std::uint64_t value = 0;
    while (pos < release.size() && release[pos] >= '0' && release[pos] <= '9') {
      value = value * 10 + static_cast<std::uint64_t>(release[pos] - '0');
      // Capping each number keeps a long run of digits from wrapping, and the 64-bit value cannot
      // overflow before the cap.
      if (value > UINT32_MAX) value = UINT32_MAX;
      ++pos;
    }
    number = static_cast<std::uint32_t>(value);
    if (pos < release.size() && release[pos] == '.') {
      ++pos;
    } else {
      break;
    }
  }
  info->dwMajorVersion = numbers[0];
  info->dwMinorVersion = numbers[1];
  info->dwBuildNumber = numbers[2];
  info->dwPlatformId = 2;
}

}  // namespace namvoro::platform
