#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/names.h"

namespace namvoro::platform {
namespace {

bool IsDotName(const char* name) {
  return name[0] == '.';
}

int AttrFromMode(mode_t mode, bool dot_name) {
  int attr = S_ISDIR(mode) ? kDirectory : 0;
  if (dot_name) attr |= kHidden;
  return attr;
}

std::string BaseName(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == kPathSeparator) --end;
  const std::size_t slash = path.rfind(kPathSeparator, end - 1);
  return slash == std::string::npos ? path.substr(0, end) : path.substr(slash + 1, end - slash - 1);
}

// Attributes through stat(); a link whose target cannot be reached (dangling, or a loop)
// counts as a file of its own. Returns -1 with errno set on failure.
int StatAttr(int dirfd, const char* name, bool dot_name) {
  struct stat st;
  if (fstatat(dirfd, name, &st, 0) == 0) return AttrFromMode(st.st_mode, dot_name);
  const int err = errno;
  if (err == ENOENT || err == ELOOP) {
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      return AttrFromMode(st.st_mode, dot_name);
    }
  }
  errno = err;
  return -1;
}

[[noreturn]] void Throw(int number, const std::string& path, int err) {
  throw PlatformError(number, path, ReasonText(err));
}

int ErrorNumberOf(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return kErrPathFileAccess;
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    default:
      return kErrOther;
  }
}

}  // namespace

std::string ReasonText(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "Zugriff verweigert";
    case ENOENT:
      return "Datei oder Verzeichnis nicht gefunden";
    case ENOTDIR:
      return "Ein Teil des Pfades ist kein Verzeichnis";
    case ENAMETOOLONG:
      return "Der Pfad ist zu lang";
    case ELOOP:
      return "Zu viele Ebenen symbolischer Verknüpfungen";
    case EMFILE:
    case ENFILE:
      return "Zu viele geöffnete Dateien";
    case EIO:
      return "Ein-/Ausgabefehler";
    case ENOMEM:
      return "Nicht genügend Speicher";
    default:
      return "Systemfehler " + std::to_string(err);
  }
}

PosixFileSystem::~PosixFileSystem() {
  CloseListing();
}

void PosixFileSystem::CloseListing() {
  if (dir_ != nullptr) closedir(dir_);
  dir_ = nullptr;
}

int PosixFileSystem::GetAttr(const std::string& path) {
  const int attr = StatAttr(AT_FDCWD, path.c_str(), IsDotName(BaseName(path).c_str()));
  if (attr < 0) Throw(ErrorNumberOf(errno), path, errno);
  return attr;
}

std::string PosixFileSystem::Dir(const std::string& path, int mask) {
  CloseListing();
  entry_raw_.clear();
  dir_ = opendir(path.c_str());
  if (dir_ == nullptr) Throw(ErrorNumberOf(errno), path, errno);
  struct stat st;
  if (fstat(dirfd(dir_), &st) != 0) {
    const int err = errno;
    CloseListing();
    Throw(ErrorNumberOf(err), path, err);
  }
  dir_id_ = DirId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  dir_path_ = path;
  mask_ = mask;
  return Dir();
}

std::string PosixFileSystem::Dir() {
  if (dir_ == nullptr) return {};
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir_);
    if (entry == nullptr) {
      const int err = errno;
      CloseListing();
      if (err != 0) Throw(ErrorNumberOf(err), dir_path_, err);
      return {};
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    entry_raw_ = name;
    entry_type_ = entry->d_type;
    if (!(mask_ & kHidden) && IsDotName(name)) continue;
    if (!(mask_ & kDirectory) && (EntryAttr(dir_path_ + name) & kDirectory)) continue;
    return NameFromBytes(entry_raw_);
  }
}

DirId PosixFileSystem::ListedDirId() {
  return dir_id_;
}

int PosixFileSystem::EntryAttr(const std::string& full_path) {
  const bool dot = IsDotName(entry_raw_.c_str());
  switch (entry_type_) {
    case DT_DIR:
      return AttrFromMode(S_IFDIR, dot);
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      return AttrFromMode(S_IFREG, dot);
  }
  const int fd = dir_ != nullptr ? dirfd(dir_) : AT_FDCWD;
  const char* name = dir_ != nullptr ? entry_raw_.c_str() : full_path.c_str();
  const int attr = StatAttr(fd, name, dot);
  if (attr >= 0) return attr;
  // An entry that vanished since it was listed counts as the access error.
  const int err = errno;
  Throw(err == ENOENT ? kErrPathFileAccess : ErrorNumberOf(err), full_path, err);
}

}  // namespace namvoro::platform
