// The program's name and release, read by everything that shows or sends them.
#pragma once

#include <cstdint>

#include "program/version.h"  // generated: the release and the application id

namespace namvoro {

inline constexpr const char* kAppTitle = "Namvoro!";
// The year of the first release, where the maker's span of years begins.
inline constexpr int kFirstYear = 2004;

}  // namespace namvoro
