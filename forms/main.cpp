#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "forms/main_form.h"
#include "forms/program_services.h"
#include "platform/instance_socket.h"
#include "platform/posix_file_system.h"
#include "platform/qt_instance_server.h"
#include "platform/qt_services.h"
#include "platform/qt_signals.h"
#include "platform/qt_system.h"
#include "platform/window_system.h"
#include "program/program.h"
#include "run/command_line.h"
#include "run/print_mode.h"

namespace {

bool HasDisplay(const namvoro::CommandLineAnswer& command_line) {
  if (!command_line.platform.empty()) return true;
  for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Qt's Wayland platform can wait for ever for its event thread as the program ends, when the
// window's thread prepared a read of the display that it never made (seen with a SIGTERM
// during a message at the start). On Wayland nothing of the program's is handed over as the
// program ends, so once its event loop is done it ends after a moment in any case.
void EndWithinAMoment(int status) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  try {
    namvoro::platform::Current()
        .threads
        ->Start([status] {
          std::this_thread::sleep_for(std::chrono::seconds(2));
          std::_Exit(status);
        })
        .detach();
  } catch (const std::exception&) {
    // Without a thread the program ends as Qt lets it.
  }
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The folder of the settings that the window works with.
std::string ConfigFolder() {
  const std::string config = Variable("XDG_CONFIG_HOME");
  if (!config.empty() && config.front() == '/') return config;
  return Variable("HOME") + "/.config";
}

// The window of the user's session for `platform` (the window system chosen) and the
// settings: where a window already runs, the start hands it `files` instead of opening a
// second one (see platform/instance_socket.h).
namvoro::platform::WindowClaim ClaimWindow(const std::string& platform,
                                           const std::vector<std::string>& files) {
  const std::string folder = namvoro::platform::PrivateFolder(std::getenv("XDG_RUNTIME_DIR"));
  if (folder.empty()) return {};
  namvoro::platform::Handover handover;
  handover.files = namvoro::NamedPaths(files, namvoro::platform::CurrentDirectory());
  handover.activation_token = Variable("XDG_ACTIVATION_TOKEN");
  if (handover.activation_token.empty()) handover.activation_token = Variable("DESKTOP_STARTUP_ID");
  return namvoro::platform::ClaimWindow(
      namvoro::platform::WindowSocketPath(
          folder, platform + " " + Variable("QT_QPA_PLATFORM") + " " + Variable("DISPLAY"),
          Variable("WAYLAND_DISPLAY"), ConfigFolder()),
      namvoro::platform::EncodeHandover(handover), std::chrono::seconds(2));
}

int CurrentYear() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day(today).year());
}

}  // namespace

int main(int argc, char* argv[]) {
  const namvoro::CommandLineAnswer command_line = namvoro::ReadCommandLine(
      std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0), CurrentYear());
  if (!command_line.run) {
    std::fputs(command_line.out.c_str(), stdout);
    std::fputs(command_line.err.c_str(), stderr);
    return command_line.exit_status;
  }
  // The list on standard output needs no application object: the settings store and the
  // system queries read files, and the walk is the program's own.
  if (command_line.print) {
    namvoro::platform::PosixFileSystem files;
    namvoro::platform::QtSettingsStore settings;
    namvoro::platform::QtSystem system;
    return namvoro::RunPrintMode(command_line, files, settings, system);
  }
  if (!HasDisplay(command_line)) {
    std::fputs(
        "Namvoro! braucht eine grafische Oberfläche, aber es ist keine Anzeige gesetzt "
        "(DISPLAY oder WAYLAND_DISPLAY).\n"
        "Starten Sie das Programm in einer Desktop-Sitzung, oder unter einer virtuellen "
        "Anzeige: xvfb-run -a namvoro\n",
        stderr);
    return 2;
  }
  // The window system goes to Qt as an argument: a variable would reach the programs that
  // the program starts, such as the browser.
  std::vector<char*> args(argv, argv + argc);
  std::string platform_option = "-platform";
  std::string platform_name(namvoro::platform::PreferredWindowSystem(
      command_line.platform, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY")));
  namvoro::platform::WindowClaim claim = ClaimWindow(platform_name, command_line.files);
  if (claim.outcome == namvoro::platform::WindowClaim::Outcome::kAnswered) {
    if (claim.reply == namvoro::platform::kHandoverTaken) return 0;
    const std::string_view refused = namvoro::platform::kHandoverRefused;
    std::string reason =
        claim.reply.starts_with(refused) ? claim.reply.substr(refused.size()) : claim.reply;
    std::fputs(reason.c_str(), stderr);
    return 1;
  }
  if (!platform_name.empty()) {
    args.push_back(platform_option.data());
    args.push_back(platform_name.data());
  }
  int args_count = static_cast<int>(args.size());
  args.push_back(nullptr);
  QApplication app(args_count, args.data());
  QApplication::setApplicationName(QStringLiteral("Namvoro!"));
  // The desktop matches the window to its entry and icon through this name.
  QApplication::setDesktopFileName(QString::fromLatin1(namvoro::kAppId));

  const namvoro::ProgramServices services;

  // In place before anything else can take long, so that an early SIGTERM ends the program
  // through its event loop as well.
  bool ending = false;
  namvoro::platform::HandleTerminationSignals([&ending] {
    ending = true;
    if (namvoro::MainForm* form = namvoro::MainForm::Instance()) form->close();
    // Before the program's loop runs, quitting stops nothing: a message shown at the start
    // waits in a loop of its own.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    QApplication::quit();
  });
  namvoro::MainForm form;
  // Listening from now on, so that a later start that comes while a message of the start
  // waits for the user is taken as soon as the window can take it.
  std::unique_ptr<namvoro::platform::InstanceServer> window_server;
  if (claim.outcome == namvoro::platform::WindowClaim::Outcome::kFirst) {
    window_server = std::make_unique<namvoro::platform::InstanceServer>(
        std::move(claim), [&form](const namvoro::platform::Handover& handover) {
          return form.TakeHandover(handover.files, handover.activation_token);
        });
  }
  form.Form_Load();
  if (ending) {
    EndWithinAMoment(0);
    return 0;
  }
  form.show();
  // Files named on the command line ("Open with" in a file manager) are taken like a drop.
  // Starts that come a moment later with files of the same selection join them.
  form.TakeStartFiles(
      namvoro::NamedPaths(command_line.files, namvoro::platform::CurrentDirectory()));
  const int status = QApplication::exec();
  EndWithinAMoment(status);
  return status;
}
