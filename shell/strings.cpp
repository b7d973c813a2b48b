#include "shell/strings.h"

#include "platform/platform.h"

namespace namvoro::ORBSAMMLUNG2DIVFU {

std::string AppDirectory() {
  const std::string program = platform::Current().system->AppPath();
  const std::size_t separator = program.rfind(platform::kPathSeparator);
  // The separator (platform::kPathSeparator, "/") is also the root: a program in the root
  // folder keeps it as its directory. Anywhere else the directory is the path before the last
  // separator, which AddBackslash puts back; a path without one gives the separator alone.
  std::string directory;
  if (separator == 0) {
    directory = std::string(1, platform::kPathSeparator);
  } else if (separator != std::string::npos) {
    directory = program.substr(0, separator);
  }
  return AddBackslash(directory);
}

std::string AddBackslash(const std::string& path) {
  if (!path.empty() && path.back() == platform::kPathSeparator) return path;
  return path + platform::kPathSeparator;
}

std::string PickString(const std::string& first, std::int16_t flag, const std::string& second) {
  return flag != 0 ? first : second;
}

}  // namespace namvoro::ORBSAMMLUNG2DIVFU

namespace namvoro {

std::string GroupThousands(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped.push_back('.');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

}  // namespace namvoro
