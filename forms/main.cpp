#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "forms/program_forms.h"
#include "platform/posix_file_system.h"
#include "platform/qt_services.h"
#include "platform/qt_signals.h"
#include "platform/qt_system.h"

namespace {

bool HasDisplay() {
  for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!HasDisplay()) {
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
  QApplication::setDesktopFileName(QStringLiteral("namvoro"));

  namvoro::platform::PosixFileSystem files;
  namvoro::platform::QtClipboard clipboard;
  namvoro::platform::QtMessageBox messages;
  namvoro::platform::QtEventLoop events;
  namvoro::platform::QtSettingsStore settings;
  namvoro::platform::QtSystem system;
  namvoro::platform::Install(
      {&files, &clipboard, &messages, &events, &settings, &system, namvoro::ProgramForms()});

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
