// --print: the list of the files named on the command line on standard output, made by the
// same drop routine as a drop on the window, with the stored choices and those of the command
// line. No window, no display, no clipboard; nothing is stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "collect/name_list.h"
#include "platform/platform.h"
#include "run/command_line.h"

namespace namvoro {

// Exit statuses of --print.
inline constexpr int kPrintedAll = 0;
inline constexpr int kPrintedLeftOut = 1;  // something named or found is missing from the list
inline constexpr int kPrintRefused = 2;    // the call or a stored choice cannot be followed

struct PrintedList {
  // The list's text as the drop wrote it; size 0 when it has no line.
  NameList::Text text;
  // What standard error says about it, in lines.
  std::string report;
  int exit_status = kPrintedAll;
};

// The list of `command_line` (--print) with the services installed now: the stored option
// flags, choices and output choices, each one the command line names taken from there, for
// the named files as full paths from `current_dir`.
PrintedList MakePrintedList(const CommandLineAnswer& command_line, std::string_view current_dir);

enum class WriteEnd {
  kWritten,
  kReaderGone,  // the reading end was closed (EPIPE), as `| head` does once it has enough
  kFailed,      // errno tells why
};
// Writes all `size` bytes of `data` to the file descriptor `fd`, however many writes that
// takes. SIGPIPE must be ignored, so that a reader that went shows as kReaderGone.
WriteEnd WriteFully(int fd, const char* data, std::size_t size);

// The whole of --print as the program runs it: installs `files`, `settings` and `system`
// with services for a run without a desktop, makes the list, writes it to standard output and
// the report to standard error. The exit status.
int RunPrintMode(const CommandLineAnswer& command_line, platform::FileSystem& files,
                 platform::SettingsStore& settings, platform::System& system);

}  // namespace namvoro
