// The command line: files and folders to take like a drop at start (as a file manager's
// "Open with" passes them), --help and --version, which only report, --print with its choices,
// which writes the list to standard output instead, and Qt's general options (-platform,
// -display, -style ...), which are left to Qt. Read before any window or display is touched,
// so that the reports and --print work without a display.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/keys.h"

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
  // --print: the list of `files` goes to standard output, and no window opens.
  bool print = false;
  // For --print, what this run chooses instead of the stored choices: the option string
  // (--options, a digit for each flag; "" for the stored one), and output choices as their
  // settings store them, in the order given, so that a later one wins.
  std::string option_flags;
  std::vector<std::pair<Setting, std::string>> output_settings;
};

// The answer to the arguments after the program's name; the first of --help, --version or a
// refused argument decides. An unknown option, a Qt option or a choice of --print without its
// value, a value that is no choice, a choice of --print without --print and --print without
// a file are refused with status 2. Every other argument, and every one after "--", names a
// file or folder.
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
