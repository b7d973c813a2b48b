#include "shell/placement.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <limits>

#include "options/options.h"

namespace namvoro::ORBSAMMLUNG {
namespace {

constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

// Rounds half to even (the default rounding mode of nearbyint) into the 32-bit range; a
// value beyond it is clamped to its edge.
std::int32_t RoundHalfEven(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded > kInt32Min)) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= kInt32Max) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

double Centred(double screen, double window) {
  return static_cast<double>(RoundHalfEven(screen - window) / 2);
}

// The whole separator: in some locales it is more than one byte (U+066B in ps_AF).
std::string DecimalSeparator() {
  const char* point = std::localeconv()->decimal_point;
  return point != nullptr && *point != '\0' ? point : ".";
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void SetTopmost(platform::Window& window, std::int16_t flag) {
  platform::Current().system->SetWindowPos(
      window.hWnd(), flag != 0 ? platform::HWND_TOPMOST : platform::HWND_NOTOPMOST, 0, 0, 0, 0,
      platform::SWP_NOSIZE | platform::SWP_NOMOVE);
}

void CenterForm(platform::Window& window) {
  platform::System& system = *platform::Current().system;
  const double width = window.Width();
  window.SetLeft(Centred(system.ScreenWidth(), width));
  const double height = window.Height();
  window.SetTop(Centred(system.ScreenHeight(), height));
}

void SaveFormPosition(platform::Window& window) {
  SaveAppSetting("_Top", static_cast<float>(window.Top()));
  SaveAppSetting("_Left", static_cast<float>(window.Left()));
}

void RestoreFormPosition(platform::Window& window) {
  const auto top = ParseStoredCoordinate(GetAppSetting("_Top", -1.0f));
  const auto left = ParseStoredCoordinate(GetAppSetting("_Left", -1.0f));
  platform::System& system = *platform::Current().system;
  const double screen_height = system.ScreenHeight();
  const double screen_width = system.ScreenWidth();
  if (top && left && *top < screen_height && *left < screen_width && *top >= 0 && *left >= 0) {
    window.SetTop(*top);
    window.SetLeft(*left);
  } else {
    CenterForm(window);
  }
}

std::optional<std::int32_t> ParseStoredCoordinate(const std::string& text) {
  // Decimal notation only: an optional sign, digits, a fraction behind the user's decimal
  // separator, and an exponent, which SingleToText writes for large values ("1.234568e+07").
  // Anything else ("NaN", "Inf", thousands separators, hexadecimal) is unusable.
  const std::string separator = DecimalSeparator();
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    value = value * 10 + (text[i] - '0');
  }
  if (text.compare(i, separator.size(), separator) == 0) {
    double scale = 0.1;
    for (i += separator.size(); i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      value += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  if (digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative_exponent = false;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) negative_exponent = text[j++] == '-';
    int exponent = 0;
    const std::size_t exponent_start = j;
    // Capped: beyond a few hundred the value is out of range or zero anyway.
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      exponent = std::min(exponent * 10 + (text[j] - '0'), 999);
    }
    if (j > exponent_start) {
      if (value != 0) value *= std::pow(10.0, negative_exponent ? -exponent : exponent);
      i = j;
    }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (digits == 0 || i != text.size()) return std::nullopt;
  if (negative) value = -value;
  if (!(std::nearbyint(value) >= kInt32Min && std::nearbyint(value) <= kInt32Max)) {
    return std::nullopt;
  }
  return RoundHalfEven(value);
}

}  // namespace namvoro::ORBSAMMLUNG
