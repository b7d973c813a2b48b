/*
 * Turns the arguments after the program's name into a CommandLineAnswer in one pass, and resolves
 * named files to full paths. ReadCommandLine reads each argument in turn. --help and --version end
 * at once through End, and choices of --print are checked by TakePrintChoice and collected in
 * order. Qt's options are recognised by the tables and skipped, and everything else names a file.
 * Checks that depend on the whole line (--print present, a file given) run after the loop.
 * AbsolutePath and NamedPaths work on their own, from the working folder the caller passes.
 */
#include "run/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "about/about_text.h"
#include "about/version_text.h"
#include "format/list_format.h"
#include "options/module1.h"
#include "program/program.h"

namespace namvoro {
namespace {

// The status of every refusal; a report through End keeps the default status 0.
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
// Taken alone: the next argument is not consumed as their value.
constexpr std::array<std::string_view, 2> kQtFlags = {"reverse", "widgetcount"};

// The choices of --print that take a value, and the output setting each one stands for; the
// option string of --options has no output setting.
struct PrintChoice {
  // Matched against the option name after "--" and before any "=".
  std::string_view name;
  // Empty only for "options", which TakePrintChoice stores in option_flags instead of
  // output_settings.
  std::optional<Setting> setting;
};
constexpr std::array<PrintChoice, 7> kPrintChoices{{
    {"format", kFormatSetting},
    {"template", kTemplateSetting},
    {"separator", kSeparatorSetting},
    {"include", kIncludeSetting},
    {"exclude", kExcludeSetting},
    {"max-depth", kMaxDepthSetting},
    {"options", std::nullopt},
}};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  // A linear search; the tables hold a dozen names at most.
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Quoted(std::string_view text) {
  // Wraps `text` in German opening and closing quotation marks, as every message here quotes
  // options and values.
  return "\u201e" + std::string(text) + "\u201c";
}

// The formats as --format takes them, a line each with the name the user reads.
std::string FormatLines() {
  std::string lines;
  for (const ListFormatName& format : kListFormats) {
    std::string key(format.key);
    // Keys are padded to ten characters so the captions line up: a three-letter key gets seven
    // spaces, while a longer key is kept whole and pushes its caption right.
    key.resize(std::max<std::size_t>(key.size(), 10), ' ');
    lines += "  " + key + " " + std::string(format.caption) + "\n";
  }
  return lines;
}

std::string HelpText() {
  // Built on each call, so the format list at its end always follows kListFormats.
  return "Aufruf: namvoro [QT-OPTION ...] [--] [DATEI ...]\n"
         "       namvoro --print [AUSGABE-OPTION ...] [--] DATEI ...\n"
         "       namvoro --help | --version\n"
         "\n"
         "Namvoro! sammelt die Namen der Dateien und Verzeichnisse, die Sie auf das Bild in\n"
         "seinem Fenster ziehen, und legt sie als Liste in die Zwischenablage, einen Namen je\n"
         "Zeile. Wie die Namen aussehen, stellen Sie im Fenster unter \u201eOptionen\u201c ein.\n"
         "\n"
         "Dateien und Verzeichnisse, die Sie beim Aufruf nennen, nimmt das Programm beim Start\n"
         "wie abgelegte: die Liste kommt in die Zwischenablage, und das Fenster bleibt offen.\n"
         "Dateimanager bieten es so im Kontextmen\u00fc an, als \u201eNamen mit Namvoro! "
         "kopieren\u201c,\n"
         "und unter \u201e\u00d6ffnen mit\u201c \u2192 \u201eAndere Anwendung\u201c.\n"
         "\n"
         "Mit --print schreibt das Programm die Liste stattdessen auf die Standardausgabe;\n"
         "es \u00f6ffnet kein Fenster und braucht keine Anzeige. Es gelten die gespeicherten\n"
         "Einstellungen, soweit die Ausgabe-Optionen nichts anderes w\u00e4hlen; gespeichert\n"
         "wird dabei nichts.\n"
         "\n"
         "Optionen:\n"
         "  -h, --help       diese Hilfe zeigen und beenden\n"
         "  -v, --version    die Version zeigen und beenden\n"
         "  --print          die Liste auf die Standardausgabe schreiben, ohne Fenster\n"
         "\n"
         "Au\u00dferdem nimmt das Programm die allgemeinen Optionen von Qt an, zum Beispiel\n"
         "-platform xcb, -display :0 oder -style Fusion.\n"
         "\n"
         "Ausgabe-Optionen, nur mit --print:\n"
         "  --format=FORMAT     das Format der Liste (siehe unten)\n"
         "  --template=VORLAGE  die Vorlage je Eintrag, z. B. \"{n}. {name} ({size:h})\";\n"
         "                      w\u00e4hlt das Format template, wenn --format kein anderes "
         "w\u00e4hlt\n"
         "  --separator=TEXT    der Text zwischen den Eintr\u00e4gen; darin stehen \\t, \\n,\n"
         "                      \\r und \\\\ f\u00fcr Tabulator, Zeilenenden und R\u00fcckstrich\n"
         "  --include=MUSTER    nur Dateien, deren Name zu einem der Muster passt,\n"
         "                      z. B. \"*.jpg;*.png\"\n"
         "  --exclude=MUSTER    Dateien und Verzeichnisse auslassen, deren Name zu einem\n"
         "                      der Muster passt, mit allem darunter\n"
         "  --max-depth=N       h\u00f6chstens N Ebenen unter einem genannten Verzeichnis;\n"
         "                      1 nur seine eigenen Eintr\u00e4ge, 0 ohne Grenze\n"
         "  --summary           eine Zeile mit der Zusammenfassung anh\u00e4ngen\n"
         "  --options=ZIFFERN   die vierzehn Optionen als Ziffern wie der gespeicherte\n"
         "                      Wert Options, z. B. 01010101000110\n"
         "Statt --format=FORMAT geht auch --format FORMAT, ebenso bei den anderen.\n"
         "\n"
         "Formate:\n" +
         FormatLines() +
         "\n"
         "Exit-Status mit --print: 0, wenn alles Genannte in der Liste steht; 1, wenn etwas\n"
         "fehlt (die Gr\u00fcnde stehen auf der Standardfehlerausgabe); 2 bei einem Fehler\n"
         "im Aufruf.\n"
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
  // A non-empty `refusal` decides: `report` is then dropped and the status becomes 2. Otherwise
  // the status stays 0 and `report` goes to out. Both cases set run to false.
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

// Checks the value of a choice of --print and takes it into `answer`; the reason for a
// refusal, or "".
std::string TakePrintChoice(const PrintChoice& choice, std::string_view value,
                            CommandLineAnswer& answer) {
  const std::string option = Quoted("--" + std::string(choice.name));
  if (!choice.setting) {
    const bool digits =
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    // An empty value fails the size check, so "--options=" is refused; a later --options replaces
    // an earlier one.
    if (value.size() != kFlagCount || !digits) {
      return "die Option " + option + " braucht " + std::to_string(kFlagCount) +
             " Ziffern, eine je Option, nicht " + Quoted(value) + ".";
    }
    answer.option_flags = value;
    return {};
  }
  // The separator, include and exclude values reach the default case and are taken unchecked.
  switch (*choice.setting) {
    case kFormatSetting:
      if (!ListFormatByKey(value)) {
        std::string known;
        for (const ListFormatName& format : kListFormats) {
          // Joins the keys as "a, b und c": " und " goes before the last key, which is found by
          // comparing formats with the table's last entry.
          if (!known.empty()) known += format.format == kListFormats.back().format ? " und " : ", ";
          known += format.key;
        }
        return "unbekanntes Format " + Quoted(value) + "; die Formate sind " + known + ".";
      }
      break;
    case kTemplateSetting:
      if (std::string fault = TemplateFault(value); !fault.empty()) {
        return fault;
      }
      break;
    case kMaxDepthSetting: {
      int depth = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), depth);
      // The empty check comes first, since front() on an empty view is undefined. from_chars reads
      // a leading "-" as a sign, so that case is refused by hand. "3x" leaves end short of the
      // text, and a number too large for int gives an error.
      if (value.empty() || value.front() == '-' || error != std::errc() ||
          end != value.data() + value.size()) {
        return "die Option " + option + " braucht eine ganze Zahl ab 0, nicht " + Quoted(value) +
               ".";
      }
      break;
    }
    default:
      break;
  }
  // The value is stored as the text given; for --max-depth the parsed number served only as a
  // check.
  answer.output_settings.emplace_back(*choice.setting, value);
  return {};
}

}  // namespace

CommandLineAnswer ReadCommandLine(std::span<const char* const> args, int current_year) {
  CommandLineAnswer answer;
  // Set by "--": every later argument, even "--help", names a file.
  bool options_ended = false;
  // The first choice of --print given, for the refusal when --print is missing.
  std::string first_print_choice;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" is too short to be an option and names a file, as does anything not starting with
    // "-".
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
    // One or two dashes are stripped, so Qt's options match either way; the choices of --print are
    // looked for only with two.
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    const std::size_t equals = name.find('=');
    if (arg.starts_with("--")) {
      if (arg == "--print") {
        answer.print = true;
        continue;
      }
      if (arg == "--summary") {
        // --summary takes no value; it is stored as its setting's on text.
        answer.output_settings.emplace_back(kSummarySetting, Key(kSummarySetting).on_text);
        if (first_print_choice.empty()) first_print_choice = arg;
        continue;
      }
      const std::string_view choice_name = name.substr(0, equals);
      const auto choice =
          std::find_if(kPrintChoices.begin(), kPrintChoices.end(),
                       [choice_name](const PrintChoice& c) { return c.name == choice_name; });
      if (choice != kPrintChoices.end()) {
        std::string_view value;
        // "--format=x" gives its value after "=", and "--format=" gives an empty one. Without "="
        // the next argument is taken whatever it is, so "--separator --" takes "--" as the
        // separator.
        if (equals != std::string_view::npos) {
          value = name.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          return Refuse("die Option " + Quoted(arg) + " braucht einen Wert.");
        }
        if (const std::string reason = TakePrintChoice(*choice, value, answer); !reason.empty()) {
          return Refuse(reason);
        }
        if (first_print_choice.empty()) first_print_choice = "--" + std::string(choice_name);
        continue;
      }
    }
    // An "=" is accepted only for the names of kQtWithEquals: "-platform=xcb" falls through to the
    // refusal below.
    if (equals != std::string_view::npos) {
      if (Among(kQtWithEquals, name.substr(0, equals))) continue;
    } else if (Among(kQtFlags, name)) {
      continue;
    } else if (Among(kQtWithValue, name)) {
      if (i + 1 == args.size()) {
        return Refuse("die Option \u201e" + std::string(arg) + "\u201c braucht einen Wert.");
      }
      // Only -platform's value is kept; the value of every other such option is passed over.
      if (name == "platform") answer.platform = args[i + 1];
      ++i;
      continue;
    }
    return Refuse("unbekannte Option \u201e" + std::string(arg) + "\u201c.");
  }
  // Checked after the loop, so "--summary --print" is accepted as well as the reverse order.
  if (!answer.print && !first_print_choice.empty()) {
    return Refuse("die Option " + Quoted(first_print_choice) + " gilt nur mit " +
                  Quoted("--print") + ".");
  }
  // A template is written only by the format of its own: naming one chooses that format,
  // unless --format chooses another.
  const auto given = [&answer](Setting setting) {
    return std::any_of(answer.output_settings.begin(), answer.output_settings.end(),
                       [setting](const auto& choice) { return choice.first == setting; });
  };
  // The format is appended only when none was given, so it never overrides a --format of the
  // user's.
  if (given(kTemplateSetting) && !given(kFormatSetting)) {
    answer.output_settings.emplace_back(kFormatSetting, ListFormatKey(ListFormat::kTemplate));
  }
  // Refused after the other checks, so a choice given without --print is reported first.
  if (answer.print && answer.files.empty()) {
    return Refuse(Quoted("--print") + " braucht mindestens eine Datei oder ein Verzeichnis.");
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
      // Without a further "/", find gives npos, and min turns it into the text's end, so the last
      // part is taken whole.
      const std::size_t end = std::min(text.find('/'), text.size());
      const std::string_view part = text.substr(0, end);
      // Empty parts from doubled or trailing separators and "." parts are dropped; ".." is kept.
      // For "a//./b/" from "/home/u" the result is "/home/u/a/b".
      if (!part.empty() && part != ".") full.append("/").append(part);
      // end + 1 passes the end only for a last part without "/"; min keeps the removal within the
      // text.
      text.remove_prefix(std::min(end + 1, text.size()));
    }
  };
  if (path.front() != '/') append_parts(current_dir);
  append_parts(path);
  // Only "/" itself, or a path of nothing but separators and "." parts, leaves `full` empty, and
  // that stands for the root.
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
