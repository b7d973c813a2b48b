#include "shell/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "program/program.h"
#include "settings/store.h"
#include "shell/rounding.h"

namespace namvoro {
namespace {

constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

// Rounds half to even into the 32-bit range; a value beyond it is clamped to its edge.
std::int32_t RoundToInt32(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded > kInt32Min)) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= kInt32Max) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

double Centred(double screen, double window) {
  // Whole twips: the half of an odd difference loses its remainder.
  const std::int32_t half = RoundToInt32(screen - window) / 2;
  return half;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool ToldNoTopmost = false;

namespace ORBSAMMLUNG {

void SetTopmost(platform::Window& window, std::int16_t flag) {
  const platform::Services& services = platform::Current();
  if (flag != 0 && !ToldNoTopmost && !services.windowing->CanPlaceWindows()) {
    ToldNoTopmost = true;
    services.messages->Show(
        "Diese Arbeitsumgebung erlaubt Programmen nicht, ein Fenster über anderen zu halten.\r"
        "„Immer oben“ bleibt gewählt und wirkt, wenn Namvoro! unter X11 läuft.",
        platform::MsgIcon::kInformation, kAppTitle);
  }
  services.windowing->SetWindowPos(window.hWnd(),
                                   flag != 0 ? platform::HWND_TOPMOST : platform::HWND_NOTOPMOST, 0,
                                   0, 0, 0, platform::SWP_NOSIZE | platform::SWP_NOMOVE);
}

void CenterForm(platform::Window& window) {
  platform::Windowing& windowing = *platform::Current().windowing;
  const double width = window.Width();
  window.SetLeft(Centred(windowing.ScreenWidth(), width));
  const double height = window.Height();
  window.SetTop(Centred(windowing.ScreenHeight(), height));
}

}  // namespace ORBSAMMLUNG

void KeepOnScreen(platform::Window& window, platform::HWND screen_of) {
  const platform::TwipsArea area = platform::Current().windowing->WorkArea(screen_of);
  const auto inside = [](double at, double size, double start, double length) {
    return std::max(std::min(at, start + length - size), start);
  };
  const double left = window.Left();
  const double top = window.Top();
  const double new_left = inside(left, window.Width(), area.left, area.width);
  const double new_top = inside(top, window.Height(), area.top, area.height);
  if (new_left != left) window.SetLeft(new_left);
  if (new_top != top) window.SetTop(new_top);
}

namespace ORBSAMMLUNG {

void SaveFormPosition(platform::Window& window) {
  if (!platform::Current().windowing->CanPlaceWindows()) return;
  SaveAppSetting(Key(kTopSetting).name, static_cast<float>(window.Top()));
  SaveAppSetting(Key(kLeftSetting).name, static_cast<float>(window.Left()));
}

void RestoreFormPosition(platform::Window& window) {
  if (!platform::Current().windowing->CanPlaceWindows()) return;
  const auto top = ParseStoredCoordinate(ReadSetting(kTopSetting));
  const auto left = ParseStoredCoordinate(ReadSetting(kLeftSetting));
  platform::Windowing& windowing = *platform::Current().windowing;
  const double screen_height = windowing.ScreenHeight();
  const double screen_width = windowing.ScreenWidth();
  if (top && left && *top < screen_height && *left < screen_width && *top >= 0 && *left >= 0) {
    window.SetTop(*top);
    window.SetLeft(*left);
  } else {
    CenterForm(window);
  }
}

}  // namespace ORBSAMMLUNG

std::optional<std::int32_t> ParseStoredCoordinate(const std::string& text) {
  // Decimal notation only: an optional sign, digits, a fraction behind the user's decimal
  // separator, and an exponent, which SingleToText writes for large values ("1.234568e+07").
  // Anything else ("NaN", "Inf", thousands separators, hexadecimal) is unusable.
  // Rounded on the digits themselves, not in floating point: a double keeps about 17 digits,
  // and the ones it drops can decide on which side of one half the value lies.
  const std::string separator = DecimalSeparator();
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;  // the whole part's, then the fraction's
  for (; i < text.size() && IsDigit(text[i]); ++i) digits += text[i];
  std::int64_t point = static_cast<std::int64_t>(digits.size());  // digits before the point
  if (text.compare(i, separator.size(), separator) == 0) {
    for (i += separator.size(); i < text.size() && IsDigit(text[i]); ++i) digits += text[i];
  }
  if (!digits.empty() && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative_exponent = false;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) negative_exponent = text[j++] == '-';
    std::int64_t exponent = 0;
    const std::size_t exponent_start = j;
    // Capped far beyond the digits any stored text holds: the value is then out of range or
    // rounds to zero, as it would uncapped.
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      exponent = std::min<std::int64_t>(exponent * 10 + (text[j] - '0'), 1'000'000'000);
    }
    if (j > exponent_start) {
      point += negative_exponent ? -exponent : exponent;
      i = j;
    }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (digits.empty() || i != text.size()) return std::nullopt;

  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  digits.erase(0, first);
  point -= static_cast<std::int64_t>(first);
  if (point < 0) return 0;              // below 0.1
  if (point > 10) return std::nullopt;  // 10^10 or more
  std::int64_t magnitude = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(point); ++k) {
    magnitude = magnitude * 10 + (k < digits.size() ? digits[k] - '0' : 0);
  }
  // What lies below the point, against one half: its first digit decides, unless that is a
  // 5, when any later digit other than 0 puts it above.
  const std::string_view below =
      std::string_view(digits).substr(std::min(digits.size(), static_cast<std::size_t>(point)));
  int against_half = -1;
  if (!below.empty() && below.front() > '5') against_half = 1;
  if (!below.empty() && below.front() == '5') {
    against_half = below.find_first_not_of('0', 1) == std::string_view::npos ? 0 : 1;
  }
  if (against_half > 0 || (against_half == 0 && magnitude % 2 != 0)) ++magnitude;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace namvoro
