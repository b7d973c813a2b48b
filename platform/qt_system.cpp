#include "platform/qt_system.h"

#include <sys/utsname.h>
#include <unistd.h>
#include <QApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <ctime>
#include <memory>

#include "platform/kernel_release.h"
#include "platform/qt_services.h"

namespace namvoro::platform {
namespace {

QWindow* FindWindow(HWND hwnd) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (WindowHandleOf(widget) == hwnd) {
      widget->winId();  // makes sure the window exists
      return widget->windowHandle();
    }
  }
  return nullptr;
}

// What the desktop is asked to open: a path, a link with its scheme, or a bare host name,
// which the desktop takes as a web address.
QUrl TargetUrl(const std::string& file) {
  const QString target = QString::fromStdString(file);
  if (target.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(target);
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  if (scheme.match(target).hasMatch()) return QUrl(target, QUrl::TolerantMode);
  return QUrl(QStringLiteral("https://") + target, QUrl::TolerantMode);
}

std::unique_ptr<QSettings> Store(const std::string& app, const std::string& section) {
  auto settings =
      std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                  QString::fromStdString(app), QString::fromStdString(section));
  settings->setFallbacksEnabled(false);
  return settings;
}

}  // namespace

HWND WindowHandleOf(const QWidget* widget) {
  return reinterpret_cast<HWND>(widget);
}

int QtSystem::SetWindowPos(HWND hwnd, HWND insert_after, int /*x*/, int /*y*/, int /*cx*/,
                           int /*cy*/, unsigned flags) {
  QWindow* window = FindWindow(hwnd);
  if (window == nullptr) return 0;
  // Only the stacking is changed here; the program asks for neither a move nor a resize.
  if (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
    window->setFlag(Qt::WindowStaysOnTopHint, insert_after == HWND_TOPMOST);
  }
  constexpr unsigned kNoActivate = 0x10;
  if (!(flags & kNoActivate) && window->isVisible()) window->requestActivate();
  return 1;
}

HWND QtSystem::GetDesktopWindow() {
  return 0;
}

std::intptr_t QtSystem::ShellExecuteA(HWND /*owner*/, const std::string& /*operation*/,
                                      const std::string& file, const std::string& /*parameters*/,
                                      const std::string& /*directory*/, int /*show_cmd*/) {
  constexpr std::intptr_t kOpened = 42;
  constexpr std::intptr_t kNoAssociation = 31;
  return QDesktopServices::openUrl(TargetUrl(file)) ? kOpened : kNoAssociation;
}

int QtSystem::GetVersionExA(OSVERSIONINFOA* info) {
  utsname name;
  if (uname(&name) != 0) return 0;
  FillFromKernelRelease(name.release, info);
  return 1;
}

std::string QtSystem::AppPath() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return QCoreApplication::applicationFilePath().toStdString();
  path.resize(static_cast<std::size_t>(n));
  return path;
}

double QtSystem::ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size().width() * TwipsPerPixel() : 0;
}

double QtSystem::ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size().height() * TwipsPerPixel() : 0;
}

double QtSystem::TwipsPerPixel() {
  return platform::TwipsPerPixel();
}

Date QtSystem::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string QtSettingsStore::GetSetting(const std::string& app, const std::string& section,
                                        const std::string& key, const std::string& default_value) {
  const auto settings = Store(app, section);
  const QVariant value = settings->value(QString::fromStdString(key));
  if (!value.isValid()) return default_value;
  return value.toString().toStdString();
}

void QtSettingsStore::SaveSetting(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& value) {
  const auto settings = Store(app, section);
  settings->setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings->sync();
  if (settings->status() != QSettings::NoError) {
    throw PlatformError(kErrPathFileAccess, settings->fileName().toStdString(),
                        settings->status() == QSettings::AccessError
                            ? "Die Einstellungen konnten nicht gespeichert werden"
                            : "Die Einstellungsdatei ist beschädigt");
  }
}

}  // namespace namvoro::platform
