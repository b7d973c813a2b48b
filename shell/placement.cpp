#include "shell/placement.h"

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

char DecimalSeparator() {
  const char* point = std::localeconv()->decimal_point;
  return point != nullptr && *point != '\0' ? *point : '.';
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
  // Plain decimal notation only: an optional sign, digits, and a fraction behind the user's
  // decimal separator. Anything else (exponents, "NaN", thousands separators) is unusable.
  const char separator = DecimalSeparator();
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == separator) {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      value += (text[i] - '0') * scale;
      scale /= 10;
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
