#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "forms/main_form.h"
#include "forms/program_services.h"
#include "platform/qt_services.h"
#include "platform/qt_signals.h"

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
