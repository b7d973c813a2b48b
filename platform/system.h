// The system the program runs on, and the desktop's shell that opens documents and links.
#pragma once

#include <cstdint>
#include <string>

#include "platform/windowing.h"

namespace namvoro::platform {

// The platform's name as the program tells it to the maker.
inline constexpr const char* kPlatformName = "Linux";

// The platform's version record; its size field holds 148.
struct OSVERSIONINFOA {
  std::uint32_t dwOSVersionInfoSize;
  std::uint32_t dwMajorVersion;
  std::uint32_t dwMinorVersion;
  std::uint32_t dwBuildNumber;
  std::uint32_t dwPlatformId;
  char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// What the program asks of the system it runs on.
class System {
 public:
  virtual ~System() = default;
  // Fills the version record; non-zero on success.
  virtual int GetVersionExA(OSVERSIONINFOA* info) = 0;
  // Full path of the running program file, links resolved.
  virtual std::string AppPath() = 0;
  virtual Date Today() = 0;
};

// The desktop's shell, which opens documents and links with the programs the user chose.
class Shell {
 public:
  virtual ~Shell() = default;
  // Asks the desktop to open `file` with `operation`; the result is greater than 32 on
  // success.
  virtual std::intptr_t ShellExecuteA(HWND owner, const std::string& operation,
                                      const std::string& file, const std::string& parameters,
                                      const std::string& directory, int show_cmd) = 0;
};

}  // namespace namvoro::platform
