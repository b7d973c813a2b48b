#include "platform/qt_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QDesktopServices>
#include <QLockFile>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/ini_text.h"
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

// Why the settings file `file` could not be written, looked up on the path afterwards. The
// store creates missing folders, and writes a lock file and a new copy of the file beside the
// old one, so the nearest existing folder must be writable; the file, where it exists, must be
// writable, for a file made read-only is not replaced, and readable, for what it holds stays.
std::string WriteFailureReason(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return "Unter diesem Namen gibt es schon ein Verzeichnis.";
  }
  if (NoFileAt(file)) return "Unter diesem Namen steht keine gewöhnliche Datei.";
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  int error = 0;
  bool unreadable = false;
  for (;;) {
    if (::stat(folder.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) {
        error = ENOTDIR;
      } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = errno;
      } else if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
        error = errno;
        folder = file;
      } else if (::access(file.c_str(), R_OK) != 0 && errno != ENOENT) {
        error = errno;
        folder = file;
        unreadable = true;
      }
      break;
    }
    // A missing folder is created; one below a file cannot be.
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
      return std::string("Zugriff verweigert: keine ") +
             (unreadable ? "Leseberechtigung" : "Schreibberechtigung") + " für " + quoted + ".";
    case EROFS:
      return "Das Dateisystem ist schreibgeschützt.";
    default:
      break;
  }
  // A full disk or a used-up quota is what remains to look for.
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
  const QUrl url = TargetUrl(file);
  // The desktop's opener, as Qt would start it, but watched: Qt starts it detached and takes
  // its start for success, while it fails when no program opens the target (exit status 3)
  // or the target is missing. Its answer is awaited a moment; an opener still running then
  // is handing the target on, which counts as success.
  const QByteArray target = url.toEncoded();
  const char* opener = "xdg-open";
  char* const argv[] = {const_cast<char*>(opener), const_cast<char*>(target.constData()), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
    // Without the desktop's opener, Qt looks for another (a browser named in BROWSER, ...).
    return QDesktopServices::openUrl(url) ? kOpened : kNoAssociation;
  }
  constexpr auto kAnswerWait = std::chrono::seconds(2);
  const auto until = std::chrono::steady_clock::now() + kAnswerWait;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kOpened : kNoAssociation;
    }
    if (done < 0 && errno != EINTR) return kOpened;
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Reaped when it ends, so that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return kOpened;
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
  return screen != nullptr ? screen->size().width() * ScreenTwipsPerPixel() : 0;
}

double QtWindowing::ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size().height() * ScreenTwipsPerPixel() : 0;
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
  const double tpp = ScreenTwipsPerPixel();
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

namespace {

// What tells one state of a settings file from another: a file put in its place is another
// inode, a file written in place has another size or time.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t seconds = 0;
  long nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// Reads the open file to its end; the errno value of a failure, or 0.
int ReadAll(int fd, std::string& bytes, off_t size) {
  bytes.resize(static_cast<std::size_t>(size > 0 ? size : 0) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return 0;
}

// Writes `bytes` as the file `file` through a new file beside it that then takes its place,
// so that nobody ever reads half a file; a link stays a link, and the file it leads to is
// written. The errno value of a failure, or 0; `stamp` receives the new file's.
int WriteWhole(const std::string& file, const std::string& bytes, FileStamp& stamp) {
  std::string target = file;
  if (char* real = ::realpath(file.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  std::string temp;
  int fd = -1;
  for (int n = 0; fd < 0; ++n) {
    temp = target + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A name left by a program that ended midway is passed over.
    if (fd < 0 && (errno != EEXIST || n == 100)) return errno;
  }
  int err = 0;
  for (std::size_t done = 0; err == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      err = errno;
    }
  }
  if (err == 0 && replacing) {
    // The file keeps its permissions, and its owner where the writer may give it one (root
    // writing a user's settings); otherwise it belongs to the writer, as any new file does.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  struct stat written {};
  if (err == 0 && ::fstat(fd, &written) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  stamp = StampOf(written);
  return 0;
}

}  // namespace

struct QtSettingsStore::StoredFile {
  std::optional<IniText> text;  // none while the file is missing or cannot be read
  bool exists = false;
  bool known = false;  // whether `text` is what the file with `stamp` holds
  FileStamp stamp;
  std::optional<PlatformError> failure;
};

QtSettingsStore::QtSettingsStore() = default;
QtSettingsStore::~QtSettingsStore() = default;

QtSettingsStore::StoredFile& QtSettingsStore::Current(const std::string& file) {
  std::unique_ptr<StoredFile>& slot = files_[file];
  if (!slot) slot = std::make_unique<StoredFile>();
  StoredFile& stored = *slot;
  const auto fail = [&](const std::string& reason) -> StoredFile& {
    stored.text.reset();
    stored.known = false;
    stored.failure.emplace(kErrPathFileAccess, file, reason);
    return stored;
  };
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno != ENOENT) return fail(ReasonText(errno));
    // Not written yet: the defaults, and nothing to tell.
    stored = StoredFile{};
    stored.known = true;
    return stored;
  }
  // Neither a folder nor a FIFO or a device is opened: a reader would wait on one, or read
  // it without end.
  if (S_ISDIR(info.st_mode)) return fail("Unter diesem Namen gibt es schon ein Verzeichnis.");
  if (!S_ISREG(info.st_mode)) return fail("Unter diesem Namen steht keine gewöhnliche Datei.");
  if (stored.known && stored.exists && stored.stamp == StampOf(info)) return stored;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(ReasonText(errno));
  struct stat opened {};
  std::string bytes;
  int err = ::fstat(fd, &opened) == 0 ? 0 : errno;
  if (err == 0 && !S_ISREG(opened.st_mode)) err = EINVAL;
  if (err == 0) err = ReadAll(fd, bytes, opened.st_size);
  ::close(fd);
  if (err != 0) return fail(ReasonText(err));
  stored.text.emplace(bytes);
  stored.exists = true;
  stored.known = true;
  stored.stamp = StampOf(opened);
  stored.failure.reset();
  ++file_reads_;
  return stored;
}

std::string QtSettingsStore::GetSetting(const std::string& app, const std::string& section,
                                        const std::string& key, const std::string& default_value) {
  const StoredFile& stored = Current(SettingsFile(app, section));
  if (!stored.text) return default_value;
  return stored.text->Value(key).value_or(default_value);
}

void QtSettingsStore::SaveSetting(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& value) {
  ChangeSetting(app, section, key, value, [&value](const std::string&) { return value; });
}

void QtSettingsStore::ChangeSetting(const std::string& app, const std::string& section,
                                    const std::string& key, const std::string& default_value,
                                    const std::function<std::string(const std::string&)>& change) {
  const std::string file = SettingsFile(app, section);
  const auto refuse = [&file](int err) {
    throw PlatformError(
        kErrPathFileAccess, file,
        err == ENOSPC || err == EDQUOT ? ReasonText(err) + "." : WriteFailureReason(file));
  };
  if (NoFileAt(file)) refuse(0);
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), made);
  if (made) refuse(0);
  // The lock that QSettings takes for the file: between reading what is stored and putting
  // the changed file in place, no other program, this one's other versions included, writes.
  QLockFile lock(QString::fromStdString(file + ".lock"));
  if (!lock.lock()) refuse(0);
  StoredFile& stored = Current(file);
  // A file that cannot be read is not replaced, for what it holds would be lost; nor is one
  // that its user made read-only.
  if (stored.failure || (stored.exists && ::access(file.c_str(), W_OK) != 0)) refuse(0);
  IniText& text = stored.text ? *stored.text : stored.text.emplace();
  text.SetValue(key, change(text.Value(key).value_or(default_value)));
  FileStamp stamp;
  const int err = WriteWhole(file, text.Text(), stamp);
  if (err != 0) {
    // What is kept is no longer what the disk holds; the next reading takes the disk's.
    stored.text.reset();
    stored.known = false;
    refuse(err);
  }
  stored.exists = true;
  stored.known = true;
  stored.stamp = stamp;
}

std::optional<PlatformError> QtSettingsStore::ReadFailure(const std::string& app,
                                                          const std::string& section) {
  return Current(SettingsFile(app, section)).failure;
}

}  // namespace namvoro::platform
