// The command line: files and folders to take like a drop at start (as a file manager's
// "Open with" passes them), --help and --version, which only report, and Qt's general options
// (-platform, -display, -style ...), which are left to Qt. Read before any window or display
// is touched, so that the reports work without a display.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  // The files and folders named, as given.
  std::vector<std::string> files;
};

// The answer to the arguments after the program's name; the first of --help, --version or a
// refused argument decides. An unknown option and a Qt option without its value are refused
// with status 2. Every other argument, and every one after "--", names a file or folder.
CommandLineAnswer ReadCommandLine(std::span<const char* const> args, int current_year);

// `path` as a full path, for a program started in the folder `current_dir`: a relative path
// is taken from there, and "." parts, doubled and trailing separators go, so that the names
// in the list look as a file manager's do. ".." stays, for only the file system knows where
// it leads through a link. An empty path stays empty: it names nothing, like a missing file.
std::string AbsolutePath(std::string_view path, std::string_view current_dir);

// The files named on the command line as the drop at start takes them: full paths from
// `current_dir`, or as given when the working folder cannot be read ("").
std::vector<std::string> NamedPaths(const std::vector<std::string>& files,
                                    std::string_view current_dir);

}  // namespace namvoro
