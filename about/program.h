// The program's name and release, read by everything that shows or sends them.
#pragma once

#include <cstdint>

namespace namvoro {

inline constexpr const char* kAppTitle = "Namvoro!";
// The reverse-DNS name of the desktop entry, the metainfo file and the icon.
inline constexpr const char* kAppId = "example.vostrand.Namvoro";
inline constexpr std::int16_t kVersionMajor = 3;
inline constexpr std::int16_t kVersionMinor = 0;
inline constexpr std::int16_t kVersionRevision = 4;
// The year of the first release, where the maker's span of years begins.
inline constexpr int kFirstYear = 2004;

}  // namespace namvoro
