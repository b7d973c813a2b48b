// The help command and the shell's document opener.
#pragma once

#include <cstdint>
#include <string>

namespace namvoro::ORBSAMMLUNG {

// Opens the first help page found below the program's folder, or tells the user that there
// is none, or that no program shows the page found, naming its path.
void ShowHelp();

// Full path of the first existing help page among index.htm, index.html, hilfe.htm,
// hilfe.html, then the same four in the sub-folder "hilfe", looked for beside the program and
// then in DataDirectory(); "" when none exists.
std::string FindHelpFile();

// The installed program's data folder (share/namvoro beside its bin), with a trailing
// separator.
std::string DataDirectory();

// Hands `target` (a path or a link) to the desktop to open. Show mode 0 stands for a normal
// window (1); 3 asks for a maximised one. Whether the desktop took it: the help page, which
// the user could open otherwise, is named when it did not; a link's failure goes unsaid, as
// the browser the link needs is the one that is missing.
bool ShellOpen(const std::string& target, std::int16_t show_mode);

// Whether `path` names an existing ordinary file: directories and hidden or system files do
// not count, and any failure to look means no.
bool FileExists(const std::string& path);

}  // namespace namvoro::ORBSAMMLUNG
