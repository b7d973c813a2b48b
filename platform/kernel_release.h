#pragma once

#include <string_view>

#include "platform/platform.h"

namespace namvoro::platform {

// Fills major, minor and build number from the first three numbers of a kernel release text
// ("6.1.0-18-amd64" gives 6, 1, 0); a missing number gives 0. Sets the platform id to 2.
void FillFromKernelRelease(std::string_view release, OSVERSIONINFOA* info);

}  // namespace namvoro::platform
