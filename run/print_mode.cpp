#include "run/print_mode.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "format/list_format.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/options.h"
#include "options/output.h"
#include "platform/gio_places.h"
#include "platform/posix_file_system.h"
#include "run/drop.h"
#include "settings/store.h"

namespace namvoro {
namespace {

// The line of a drop's messages that speaks of the clipboard, which --print never touches.
constexpr std::string_view kClipboardLine = "Die Zwischenablage wurde nicht ver\u00e4ndert.";

// A message as lines for standard error: its lines are parted by "\r".
std::string MessageLines(std::string_view text) {
  std::string lines;
  while (true) {
    const std::size_t end = std::min(text.find('\r'), text.size());
    const std::string_view line = text.substr(0, end);
    if (line != kClipboardLine) lines.append(line).push_back('\n');
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A run without a display has no clipboard, windows, sound or shell, and no events to
// dispatch: these services answer as such a desktop would, and what would be a message box
// goes to standard error. --print itself uses none of them but the event loop, at the drop's
// yields.
class NoClipboard final : public platform::Clipboard {
 public:
  void Clear() override {}
  std::unique_ptr<platform::TextBuffer> NewText() override {
    return std::make_unique<platform::HeapTextBuffer>();
  }
  void SetText(std::unique_ptr<platform::TextBuffer> /*text*/, std::size_t /*size*/,
               const std::string& /*html*/) override {}
};

class ErrorStreamMessages final : public platform::MessageBox {
 public:
  void Show(const std::string& text, platform::MsgIcon /*icon*/,
            const std::string& /*title*/) override {
    const std::string lines = MessageLines(text);
    WriteFully(STDERR_FILENO, lines.data(), lines.size());
  }
};

class NoSound final : public platform::Sound {
 public:
  void Beep() override {}
};

class NoEvents final : public platform::EventLoop {
 public:
  void ProcessPendingEvents() override {}
};

class NoWindows final : public platform::Windowing {
 public:
  int SetWindowPos(platform::HWND /*hwnd*/, platform::HWND /*insert_after*/, int /*x*/, int /*y*/,
                   int /*cx*/, int /*cy*/, unsigned /*flags*/) override {
    return 0;
  }
  platform::HWND GetDesktopWindow() override { return 0; }
  double ScreenWidth() override { return 0; }
  double ScreenHeight() override { return 0; }
  platform::TwipsArea WorkArea(platform::HWND /*hwnd*/) override { return {}; }
  bool CanPlaceWindows() override { return false; }
};

class NoShell final : public platform::Shell {
 public:
  std::intptr_t ShellExecuteA(platform::HWND /*owner*/, const std::string& /*operation*/,
                              const std::string& /*file*/, const std::string& /*parameters*/,
                              const std::string& /*directory*/, int /*show_cmd*/) override {
    return 2;  // the file was not found: there is nothing to open it with
  }
};

}  // namespace

PrintedList MakePrintedList(const CommandLineAnswer& command_line, std::string_view current_dir) {
  PrintedList printed;
  // The flags as LoadOptions reads them, without the stacking of a main window that this run
  // does not have.
  const std::string option_string =
      command_line.option_flags.empty() ? ReadSetting(kOptionsSetting) : command_line.option_flags;
  const std::array<std::int16_t, kFlagCount> flags = FlagsFromText(option_string);
  LoadChoices();
  LoadOutput();
  if (const std::optional<platform::PlatformError> failure = SettingsReadFailure()) {
    printed.report +=
        MessageLines("Die Einstellungen konnten nicht gelesen werden.\r" + failure->Path() + "\r" +
                     failure->Reason() + "\rDas Programm arbeitet mit den Standardeinstellungen.");
  }
  OutputChoices output = Output;
  for (const auto& [setting, text] : command_line.output_settings) {
    SetOutputSetting(output, setting, text);
  }
  // A template given on the command line was checked as it was read; a stored one is
  // checked here, before anything is collected.
  if (output.format == ListFormat::kTemplate) {
    if (const std::string fault = TemplateFault(output.entry_template); !fault.empty()) {
      printed.report += MessageLines("namvoro: Die gespeicherte Vorlage \u201e" +
                                     output.entry_template + "\u201c geht nicht.\r" + fault +
                                     "\r\u201e--template\u201c oder \u201e--format\u201c "
                                     "w\u00e4hlt f\u00fcr diesen Aufruf eine andere.");
      printed.exit_status = kPrintRefused;
      return printed;
    }
  }

  const DropItems items{NamedPaths(command_line.files, current_dir), {}};
  std::array<NameList, 2> lists{{NameList(false), NameList(true)}};
  DropResult result = Drop(lists, DropOptions{&flags, &ChoiceFlags, &output, false}).Run(items);
  printed.text = std::move(result.text);
  for (const DropMessage& message : result.messages) printed.report += MessageLines(message.text);
  printed.exit_status = result.left_out ? kPrintedLeftOut : kPrintedAll;
  return printed;
}

WriteEnd WriteFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n >= 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A standard output that another program made non-blocking: wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return WriteEnd::kFailed;
      continue;
    }
    return errno == EPIPE ? WriteEnd::kReaderGone : WriteEnd::kFailed;
  }
  return WriteEnd::kWritten;
}

int RunPrintMode(const CommandLineAnswer& command_line, platform::FileSystem& files,
                 platform::SettingsStore& settings, platform::System& system) {
  // A reader that closes the pipe early (`| head`) ends the writing, not the program.
  std::signal(SIGPIPE, SIG_IGN);
  NoClipboard clipboard;
  ErrorStreamMessages messages;
  NoSound sound;
  NoEvents events;
  NoWindows windowing;
  NoShell shell;
  // Paths in the desktop's local view of its network places are shown as their locations.
  platform::GioPlaces places(platform::UserRuntimeDir());
  platform::Services services{&files,    &clipboard, &messages, &sound,  &events,
                              &settings, &windowing, &shell,    &system, platform::Forms{}};
  services.places = &places;
  platform::Install(services);

  PrintedList printed = MakePrintedList(command_line, platform::CurrentDirectory());
  if (printed.text.size != 0 && WriteFully(STDOUT_FILENO, printed.text.memory->Data(),
                                           printed.text.size) == WriteEnd::kFailed) {
    const int err = errno;
    printed.report +=
        "namvoro: Die Liste konnte nicht geschrieben werden: " + platform::ReasonText(err) + "\n";
    printed.exit_status = kPrintedLeftOut;
  }
  WriteFully(STDERR_FILENO, printed.report.data(), printed.report.size());
  return printed.exit_status;
}

}  // namespace namvoro
