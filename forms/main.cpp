#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "about/command_line.h"
#include "about/program.h"
#include "forms/main_form.h"
#include "forms/program_services.h"
#include "platform/qt_services.h"
#include "platform/qt_signals.h"

namespace {

bool HasDisplay(const namvoro::CommandLineAnswer& command_line) {
  if (!command_line.platform.empty()) return true;
  for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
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
  if (!HasDisplay(command_line)) {
    std::fputs(
        "Namvoro! braucht eine grafische Oberfläche, aber es ist keine Anzeige gesetzt "
        "(DISPLAY oder WAYLAND_DISPLAY).\n"
        "Starten Sie das Programm in einer Desktop-Sitzung, oder unter einer virtuellen "
        "Anzeige: xvfb-run -a namvoro\n",
        stderr);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Namvoro!"));
  // The desktop matches the window to its entry and icon through this name.
  QApplication::setDesktopFileName(QString::fromLatin1(namvoro::kAppId));

  const namvoro::ProgramServices services;

  // In place before anything else can take long, so that an early SIGTERM ends the program
  // through its event loop as well.
  namvoro::platform::HandleTerminationSignals([] {
    if (namvoro::MainForm* form = namvoro::MainForm::Instance()) form->close();
    QApplication::quit();
  });
  namvoro::MainForm form;
  form.Form_Load();
  form.show();
  return app.exec();
}
