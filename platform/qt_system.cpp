#include "platform/qt_system.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/kernel_release.h"
#include "platform/posix_file_system.h"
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

// The user's configuration folder by the XDG base directory rules: $XDG_CONFIG_HOME when it
// is an absolute path (a relative one is to be ignored), otherwise ~/.config.
std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : "/";
  }
  return std::string(home) + "/.config";
}

std::string SettingsFile(const std::string& app, const std::string& section) {
  return ConfigHome() + "/" + app + "/" + section + ".ini";
}

// Whether something other than a file or a folder stands where the settings file belongs: a
// FIFO or a device, which a reader would wait on or read without end. Such a thing is
// never opened; the store then counts as unreadable.
bool NoFileAt(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::unique_ptr<QSettings> Store(const std::string& file) {
  auto settings = std::make_unique<QSettings>(QString::fromStdString(file), QSettings::IniFormat);
  settings->setFallbacksEnabled(false);
  return settings;
}

// Why the settings file `file` could not be written. QSettings only says that it failed; the
// cause is looked up on the path afterwards. QSettings creates missing folders, and writes a
// lock file and a new copy of the file beside the old one, so the nearest existing folder
// must be writable, and so must the file where it exists.
std::string WriteFailureReason(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return "Unter diesem Namen gibt es schon ein Verzeichnis.";
  }
  if (NoFileAt(file)) return "Unter diesem Namen steht keine gewöhnliche Datei.";
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  int error = 0;
  for (;;) {
    if (::stat(folder.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) {
        error = ENOTDIR;
      } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = errno;
      } else if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
        error = errno;
        folder = file;
      }
      break;
    }
    // A missing folder is created by QSettings; one below a file cannot be.
    if ((errno != ENOENT && errno != ENOTDIR) || folder == folder.parent_path()) {
      error = errno;
      break;
    }
    folder = folder.parent_path();
  }
  const std::string quoted = "„" + folder.string() + "“";
  switch (error) {
    case ENOTDIR:
      return quoted + " ist eine Datei, kein Verzeichnis.";
    case EACCES:
    case EPERM:
      return "Zugriff verweigert: keine Schreibberechtigung für " + quoted + ".";
    case EROFS:
      return "Das Dateisystem ist schreibgeschützt.";
    default:
      break;
  }
  // QSettings does not tell why; a full disk or a used-up quota is what remains to look for.
  struct statvfs space {};
  if (::statvfs(folder.c_str(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0)) {
    return ReasonText(ENOSPC) + ".";
  }
  return "Die Datei ließ sich nicht schreiben.";
}

}  // namespace

HWND WindowHandleOf(const QWidget* widget) {
  return reinterpret_cast<HWND>(widget);
}

int QtWindowing::SetWindowPos(HWND hwnd, HWND insert_after, int /*x*/, int /*y*/, int /*cx*/,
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

HWND QtWindowing::GetDesktopWindow() {
  return 0;
}

std::intptr_t QtShell::ShellExecuteA(HWND /*owner*/, const std::string& /*operation*/,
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

double QtWindowing::ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size().width() * TwipsPerPixel() : 0;
}

double QtWindowing::ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size().height() * TwipsPerPixel() : 0;
}

TwipsArea QtWindowing::WorkArea(HWND hwnd) {
  const QScreen* screen = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (WindowHandleOf(widget) != hwnd) continue;
    // The screen under the window's middle; a window that lies on none belongs to the
    // screen Qt gave it.
    screen = QGuiApplication::screenAt(widget->frameGeometry().center());
    if (screen == nullptr) screen = widget->screen();
    break;
  }
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect area = screen->availableGeometry();
  const double tpp = TwipsPerPixel();
  return {area.x() * tpp, area.y() * tpp, area.width() * tpp, area.height() * tpp};
}

bool QtWindowing::CanPlaceWindows() {
  // "wayland", "wayland-egl" and the like.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Date QtSystem::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string QtSettingsStore::GetSetting(const std::string& app, const std::string& section,
                                        const std::string& key, const std::string& default_value) {
  const std::string file = SettingsFile(app, section);
  if (NoFileAt(file)) return default_value;
  const auto settings = Store(file);
  const QVariant value = settings->value(QString::fromStdString(key));
  switch (value.typeId()) {
    case QMetaType::QString:
      return value.toString().toStdString();
    case QMetaType::QStringList:
      // An unquoted comma makes QSettings split the text; the text is what stands in the file.
      return value.toStringList().join(QLatin1Char(',')).toStdString();
    default:
      // Nothing stored, or a value that this program, which stores texts, cannot read: bytes
      // or another serialised type.
      return default_value;
  }
}

void QtSettingsStore::SaveSetting(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& value) {
  const QString name = QString::fromStdString(key);
  const QString text = QString::fromStdString(value);
  const std::string file = SettingsFile(app, section);
  if (NoFileAt(file)) throw PlatformError(kErrPathFileAccess, file, WriteFailureReason(file));
  QSettings::Status status;
  {
    const auto settings = Store(file);
    settings->setValue(name, text);
    settings->sync();
    status = settings->status();
  }
  if (status == QSettings::FormatError) {
    // Lines that QSettings cannot read give this status, and it hides whether the file was
    // written after all (QSettings keeps its first error). A fresh look tells: a write that
    // failed is still pending, is tried again when the file is opened next, and fails again.
    const auto settings = Store(file);
    status = settings->status() == QSettings::NoError && settings->value(name) == text
                 ? QSettings::NoError
                 : QSettings::AccessError;
  }
  if (status != QSettings::NoError) {
    throw PlatformError(kErrPathFileAccess, file, WriteFailureReason(file));
  }
}

}  // namespace namvoro::platform
