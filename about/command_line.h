// The command line. The program takes no arguments of its own: --help and --version only
// report, and Qt's general options (-platform, -display, -style ...) are left to Qt. Read
// before any window or display is touched, so that the reports work without a display.
#pragma once

#include <span>
#include <string>

namespace namvoro {

struct CommandLineAnswer {
  // Start the program; otherwise end at once with `exit_status`.
  bool run = true;
  int exit_status = 0;
  // For standard output (the reports) and for standard error (a refused argument).
  std::string out;
  std::string err;
  // The platform chosen with Qt's -platform option, or "".
  std::string platform;
};

// The answer to the arguments after the program's name; the first of --help, --version or a
// refused argument decides. An unknown option, a Qt option without its value and an argument
// that is no option are refused with status 2.
CommandLineAnswer ReadCommandLine(std::span<const char* const> args, int current_year);

}  // namespace namvoro
