#include "about/version_text.h"

#include <cmath>

#include "about/maker.h"
#include "platform/platform.h"
#include "program/program.h"
#include "shell/help.h"
#include "shell/rounding.h"

namespace namvoro {
namespace {

// The character with `code` in Windows-1252, the ANSI code page of German systems, as
// UTF-8; "" where the code page has none.
std::string Windows1252Char(long code) {
  // 0x80 to 0x9F; the five codes the code page leaves free map to the same C1 control.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (code < 0 || code > 255) return {};
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  const char16_t unit = code < 0xA0 ? kHigh[code - 0x80] : static_cast<char16_t>(code);
  std::string utf8;
  if (unit < 0x800) {
    utf8 += static_cast<char>(0xC0 | (unit >> 6));
  } else {
    utf8 += static_cast<char>(0xE0 | (unit >> 12));
    utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  }
  utf8 += static_cast<char>(0x80 | (unit & 0x3F));
  return utf8;
}

}  // namespace

std::string VersionTextFor(std::int32_t style, std::int16_t major, std::int16_t minor,
                           std::int16_t revision) {
  std::string suffix;
  if ((style & kVersionShort) != 0) {
    if (revision >= 100)
      suffix = Windows1252Char(static_cast<long>(RoundHalfEven(revision / 100.0 + 96)));
  } else {
    suffix = "." + std::to_string(revision);
  }
  std::string version = std::to_string(major) + "." + std::to_string(minor) + suffix;
  switch (style & 0xFF) {
    case kVersionFramed:
      return " (V" + version + ")";
    case kVersionBare:
      return version;
    default:
      return {};
  }
}

namespace ORBSAMMLUNG2DIVFU {

std::string VersionText(const std::int32_t& style) {
  return VersionTextFor(style, kVersionMajor, kVersionMinor, kVersionRevision);
}

}  // namespace ORBSAMMLUNG2DIVFU

namespace ORBSAMMLUNG {

std::int32_t PackedPlatformVersion() {
  platform::OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // A failed query leaves the record zero-filled, which reads as version 0.0.0.
  static_cast<void>(platform::Current().system->GetVersionExA(&info));
  // The Windows 95 family already packs major, minor and build into its build field.
  constexpr std::uint32_t kWindows95Family = 1;
  // Unsigned, so that a major version of 128 or more sets the sign bit instead of
  // overflowing; the conversion back keeps every bit.
  const std::uint32_t packed = info.dwPlatformId == kWindows95Family
                                   ? info.dwBuildNumber
                                   : (info.dwMajorVersion & 255u) * 16777216u +
                                         (info.dwBuildNumber & 65535u) +
                                         (info.dwMinorVersion & 255u) * 65536u;
  return static_cast<std::int32_t>(packed);
}

std::string PlatformVersionText() {
  const auto packed = static_cast<std::uint32_t>(PackedPlatformVersion());
  return std::to_string(packed >> 24) + "." + std::to_string((packed >> 16) & 255u) + "." +
         std::to_string(packed & 65535u);
}

void OpenMakerWebSite() {
  constexpr std::int16_t kMaximised = 3;
  ShellOpen(std::string(kMakerWebHost), kMaximised);
}

}  // namespace ORBSAMMLUNG
}  // namespace namvoro
