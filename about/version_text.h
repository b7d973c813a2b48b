// The program's and the platform's version as text, and the way to the maker's web site.
#pragma once

#include <cstdint>
#include <string>

namespace namvoro {

// Bits 0 to 7 of a version style: how the version is framed.
inline constexpr std::int32_t kVersionFramed = 0;  // " (V3.0)"
inline constexpr std::int32_t kVersionBare = 1;    // "3.0"; any other value gives ""
// Bit 8: major.minor and a revision letter instead of major.minor.revision.
inline constexpr std::int32_t kVersionShort = 256;

// VersionText for any version numbers. The short form names revisions from 100 on by a
// letter: the code revision / 100 + 96 rounded half to even (100-149 "a", 150-250 "b",
// 251-349 "c"), taken from the Windows-1252 code page; a code beyond it gives no letter.
std::string VersionTextFor(std::int32_t style, std::int16_t major, std::int16_t minor,
                           std::int16_t revision);

}  // namespace namvoro

namespace namvoro::ORBSAMMLUNG2DIVFU {

// This release's version in the form that `style` selects.
std::string VersionText(const std::int32_t& style);

}  // namespace namvoro::ORBSAMMLUNG2DIVFU

namespace namvoro::ORBSAMMLUNG {

// The platform's version packed into one number: major in bits 24 to 31, minor in bits 16
// to 23, build in bits 0 to 15. A failed query gives 0. A major version of 128 or more
// wraps into the sign bit (the bits stay exact, the number turns negative).
std::int32_t PackedPlatformVersion();

// The packed platform version as "major.minor.build", each field read from its own bits.
std::string PlatformVersionText();

// Opens the maker's web site in a maximised browser window.
void OpenMakerWebSite();

}  // namespace namvoro::ORBSAMMLUNG
