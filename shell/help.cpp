#include "shell/help.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "program/program.h"
#include "shell/strings.h"

namespace namvoro::ORBSAMMLUNG {

using ORBSAMMLUNG2DIVFU::AddBackslash;
using ORBSAMMLUNG2DIVFU::AppDirectory;
using ORBSAMMLUNG2DIVFU::PickString;

void ShowHelp() {
  const std::string page = FindHelpFile();
  if (page.empty()) {
    platform::Current().messages->Show("Die Online-Hilfe konnte leider nicht gefunden werden ...",
                                       platform::MsgIcon::kInformation, kAppTitle);
    return;
  }
  if (!ShellOpen(page, 0)) {
    // No program on this computer shows the page (or the desktop's opener is missing); the
    // user learns where it lies, to open it another way.
    platform::Current().messages->Show(
        "Die Online-Hilfe konnte leider nicht angezeigt werden ...\r"
        "Kein Programm öffnet die Seite:\r" +
            page,
        platform::MsgIcon::kInformation, kAppTitle);
  }
}

std::string FindHelpFile() {
  const std::string sub_folder = std::string("hilfe") + platform::kPathSeparator;
  // Beside the program first (a build folder, or a program unpacked into one folder), then in
  // the data folder of an installation.
  std::vector<std::string> folders{AppDirectory()};
  if (std::string installed = DataDirectory(); installed != folders[0]) {
    folders.push_back(std::move(installed));
  }
  for (const std::string& base : folders) {
    // PickString(first, flag, second) gives `second` while the flag is 0, so each counter,
    // running from 0 to 1, tries its second text before its first: index.htm, index.html,
    // hilfe.htm and hilfe.html in the folder, then the same four in hilfe/.
    for (std::int16_t folder = 0; folder <= 1; ++folder) {
      for (std::int16_t page = 0; page <= 1; ++page) {
        for (std::int16_t extension = 0; extension <= 1; ++extension) {
          std::string candidate = base + PickString(sub_folder, folder, "") +
                                  PickString("hilfe", page, "index") + ".htm" +
                                  PickString("l", extension, "");
          if (FileExists(candidate)) return candidate;
        }
      }
    }
  }
  return {};
}

std::string DataDirectory() {
  // The program's folder is a real path, so ".." in the relative part may be folded away.
  return AddBackslash(
      std::filesystem::path(AppDirectory() + kDataFromProgram).lexically_normal().string());
}

bool ShellOpen(const std::string& target, std::int16_t show_mode) {
  constexpr std::int16_t kNormalWindow = 1;
  constexpr std::intptr_t kLastFailure = 32;
  if (show_mode == 0) show_mode = kNormalWindow;
  const platform::Services& services = platform::Current();
  const platform::HWND owner = services.windowing->GetDesktopWindow();
  return services.shell->ShellExecuteA(owner, "Open", target, "", "", show_mode) > kLastFailure;
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  try {
    constexpr int kNotOrdinary = platform::kDirectory | platform::kHidden | platform::kSystem;
    return (platform::Current().files->GetAttr(path) & kNotOrdinary) == 0;
  } catch (...) {
    // A path that cannot be looked at is, for every caller, a page that is not there.
    return false;
  }
}

}  // namespace namvoro::ORBSAMMLUNG
