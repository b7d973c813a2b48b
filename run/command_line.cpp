#include "run/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "about/about_text.h"
#include "about/version_text.h"
#include "program/program.h"

namespace namvoro {
namespace {

constexpr int kUsageError = 2;

// Qt's general options as Qt documents them for QGuiApplication and QApplication; Qt takes
// each with one dash or two.
constexpr std::array<std::string_view, 12> kQtWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
// Given as -name=value.
constexpr std::array<std::string_view, 5> kQtWithEquals = {"qmljsdebugger", "dialogs", "fontengine",
                                                           "style", "stylesheet"};
constexpr std::array<std::string_view, 2> kQtFlags = {"reverse", "widgetcount"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string HelpText() {
  return "Aufruf: namvoro [QT-OPTION ...] [--] [DATEI ...]\n"
         "       namvoro --help | --version\n"
         "\n"
         "Namvoro! sammelt die Namen der Dateien und Verzeichnisse, die Sie auf das Bild in\n"
         "seinem Fenster ziehen, und legt sie als Liste in die Zwischenablage, einen Namen je\n"
         "Zeile. Wie die Namen aussehen, stellen Sie im Fenster unter \u201eOptionen\u201c ein.\n"
         "\n"
         "Dateien und Verzeichnisse, die Sie beim Aufruf nennen, nimmt das Programm beim Start\n"
         "wie abgelegte: die Liste kommt in die Zwischenablage, und das Fenster bleibt offen.\n"
         "So bieten Dateimanager \u201e\u00d6ffnen mit Namvoro!\u201c an.\n"
         "\n"
         "Optionen:\n"
         "  -h, --help       diese Hilfe zeigen und beenden\n"
         "  -v, --version    die Version zeigen und beenden\n"
         "\n"
         "Au\u00dferdem nimmt das Programm die allgemeinen Optionen von Qt an, zum Beispiel\n"
         "-platform xcb, -display :0 oder -style Fusion.\n"
         "\n"
         "Einstellungen und Dateien beschreibt die Handbuchseite: man namvoro\n";
}

std::string VersionReport(int current_year) {
  return std::string(kAppTitle) + " " + ORBSAMMLUNG2DIVFU::VersionText(kVersionBare) + "\n" +
         CopyrightText(current_year) +
         "\n"
         "Lizenz: MIT. Dies ist freie Software: Sie d\u00fcrfen sie weitergeben und\n"
         "ver\u00e4ndern. Es gibt keine Gew\u00e4hrleistung.\n";
}

// Ends the program at once: with status 0 and `report` on standard output, or with status
// 2 and `refusal` on standard error.
CommandLineAnswer End(std::string report, const std::string& refusal = {}) {
  CommandLineAnswer answer;
  answer.run = false;
  if (refusal.empty()) {
    answer.out = std::move(report);
  } else {
    answer.exit_status = kUsageError;
    answer.err =
        "namvoro: " + refusal + "\n\u201enamvoro --help\u201c zeigt, was das Programm versteht.\n";
  }
  return answer;
}

CommandLineAnswer Refuse(const std::string& reason) {
  return End({}, reason);
}

}  // namespace

CommandLineAnswer ReadCommandLine(std::span<const char* const> args, int current_year) {
  CommandLineAnswer answer;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      answer.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") return End(HelpText());
    if (arg == "-v" || arg == "--version") return End(VersionReport(current_year));
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    const std::size_t equals = name.find('=');
    if (equals != std::string_view::npos) {
      if (Among(kQtWithEquals, name.substr(0, equals))) continue;
    } else if (Among(kQtFlags, name)) {
      continue;
    } else if (Among(kQtWithValue, name)) {
      if (i + 1 == args.size()) {
        return Refuse("die Option \u201e" + std::string(arg) + "\u201c braucht einen Wert.");
      }
      if (name == "platform") answer.platform = args[i + 1];
      ++i;
      continue;
    }
    return Refuse("unbekannte Option \u201e" + std::string(arg) + "\u201c.");
  }
  return answer;
}

std::string AbsolutePath(std::string_view path, std::string_view current_dir) {
  // An empty name (an empty variable in a script) names nothing; taken from the working
  // folder, it would become that folder, and the whole folder would be listed.
  if (path.empty()) return {};
  std::string full;
  const auto append_parts = [&full](std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('/'), text.size());
      const std::string_view part = text.substr(0, end);
      if (!part.empty() && part != ".") full.append("/").append(part);
      text.remove_prefix(std::min(end + 1, text.size()));
    }
  };
  if (path.front() != '/') append_parts(current_dir);
  append_parts(path);
  return full.empty() ? "/" : full;
}

std::vector<std::string> NamedPaths(const std::vector<std::string>& files,
                                    std::string_view current_dir) {
  std::vector<std::string> paths;
  paths.reserve(files.size());
  for (const std::string& file : files) {
    // Without a readable working folder a relative name is passed on as it stands, and the
    // drop reports that it cannot be found.
    paths.push_back(current_dir.empty() ? file : AbsolutePath(file, current_dir));
  }
  return paths;
}

}  // namespace namvoro
