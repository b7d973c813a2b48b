// The program's name and release, read by everything that shows or sends them.
#pragma once

#include <cstdint>

#include "about/version.h"  // generated from the project version

namespace namvoro {

inline constexpr const char* kAppTitle = "Namvoro!";
// The reverse-DNS name of the desktop entry, the metainfo file and the icon.
inline constexpr const char* kAppId = "example.vostrand.Namvoro";
// The year of the first release, where the maker's span of years begins.
inline constexpr int kFirstYear = 2004;

}  // namespace namvoro
