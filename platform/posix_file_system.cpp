/*
 * Reads the Linux file system in three ways: attributes and details of single paths, a listing
 * read one entry at a time and held open in the PosixFileSystem object, and a whole listing from
 * ReadPosixListing, which shares none of that object's state. Dir(path, mask) opens a directory
 * and returns its first name, and each Dir() returns the next. EntryAttr answers for the name
 * returned last, so calls on one object must keep that order. Paths of PATH_MAX bytes or more are
 * opened piece by piece through OpenLong. Failures become PlatformError with a German reason: the
 * methods throw it, and ReadPosixListing records it in the Listing.
 */
#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace namvoro::platform {
namespace {

bool IsDotName(const char* name) {
  return name[0] == '.';
}

int AttrFromMode(mode_t mode, bool dot_name) {
  // Only the directory bit is taken from the mode, so a link, device or socket gets 0, plus
  // kHidden for a dot name.
  int attr = S_ISDIR(mode) ? kDirectory : 0;
  if (dot_name) attr |= kHidden;
  return attr;
}

std::string BaseName(const std::string& path) {
  // Trailing separators are dropped first. For "/a/b//", end stops at 4, the last separator before
  // it is at 2, and the result is "b". A name without a separator comes back whole.
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == kPathSeparator) --end;
  const std::size_t slash = path.rfind(kPathSeparator, end - 1);
  return slash == std::string::npos ? path.substr(0, end) : path.substr(slash + 1, end - slash - 1);
}

// Attributes through stat(); a link whose target cannot be reached (dangling, a loop, or
// one the user may not follow, as /proc/1/cwd or /proc/self/map_files/*) counts as a file
// of its own. Returns -1 with errno set on failure.
int StatAttr(int dirfd, const char* name, bool dot_name) {
  struct stat st;
  if (fstatat(dirfd, name, &st, 0) == 0) return AttrFromMode(st.st_mode, dot_name);
  const int err = errno;
  if (err == ENOENT || err == ELOOP || err == EACCES || err == EPERM) {
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      return AttrFromMode(st.st_mode, dot_name);
    }
  }
  // The second fstatat may overwrite errno, so the caller sees the first call's error. A plain
  // missing file still reports ENOENT.
  errno = err;
  return -1;
}

// Size and date of `name` in `dirfd`, links followed.
EntryDetails StatDetails(int dirfd, const char* name) {
  EntryDetails details;
  struct stat st;
  if (fstatat(dirfd, name, &st, 0) == 0) {
    details.size = static_cast<std::int64_t>(st.st_size);
    details.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  }
  return details;
}

// Opens `path` relative to `at`, also when it is longer than the system lets one call take:
// then it goes down in pieces of whole components, each below that limit, holding at most
// two descriptors at a time. Returns -1 with errno set on failure.
int OpenLong(const std::string& path, int flags) {
  // PATH_MAX counts the closing NUL, hence the strict comparison.
  if (path.size() < PATH_MAX) return open(path.c_str(), flags | O_CLOEXEC);
  int fd = AT_FDCWD;
  std::size_t pos = 0;
  while (path.size() - pos >= PATH_MAX) {
    // Each piece ends at the last separator within PATH_MAX - 2 bytes after pos, so the piece plus
    // its NUL stays below PATH_MAX. With PATH_MAX 4096, a 6000-byte path is cut once at or before
    // byte 4094, and the loop repeats until less than PATH_MAX is left.
    const std::size_t cut = path.rfind(kPathSeparator, pos + PATH_MAX - 2);
    // The break leads to the check below, which closes the descriptor still held.
    if (cut == std::string::npos || cut < pos) {
      errno = ENAMETOOLONG;  // one component alone is too long
      break;
    }
    // A cut at 0 is an absolute path's leading separator, so the first piece is the root.
    const std::string piece =
        cut == 0 ? std::string(1, kPathSeparator) : path.substr(pos, cut - pos);
    const int next = openat(fd, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int err = errno;
    if (fd != AT_FDCWD) close(fd);
    if (next < 0) {
      errno = err;
      return -1;
    }
    fd = next;
    pos = cut + 1;
  }
  if (path.size() - pos >= PATH_MAX) {
    if (fd != AT_FDCWD) close(fd);
    errno = ENAMETOOLONG;
    return -1;
  }
  // When the path ends at the last cut, "." reopens the last piece with the caller's flags, which
  // its O_PATH descriptor lacks.
  const std::string rest = pos == path.size() ? std::string(".") : path.substr(pos);
  const int result = openat(fd, rest.c_str(), flags | O_CLOEXEC);
  const int err = errno;
  if (fd != AT_FDCWD) close(fd);
  errno = err;
  return result;
}

[[noreturn]] void Throw(int number, const std::string& path, int err) {
  throw PlatformError(number, path, ReasonText(err));
}

// Every errno other than these four, ENAMETOOLONG included, becomes kErrOther, though ReasonText
// still names it.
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
      return "Eingabe-/Ausgabefehler";
    case ENOMEM:
      return "Nicht genügend Speicher";
    case ENOSPC:
    case EDQUOT:
      return "Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
    case EROFS:
      return "Das Dateisystem ist schreibgeschützt";
    case EINVAL:
      return "Ungültiges Argument";
    case ESRCH:
      return "Kein passender Prozess gefunden";
    case ESTALE:
      return "Veraltete Dateizugriffsnummer (NFS)";
    case ENXIO:
    case ENODEV:
      return "Kein solches Gerät";
    case ETIMEDOUT:
      return "Zeitüberschreitung";
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
      return "Keine Verbindung zum Rechner im Netzwerk";
    case EOVERFLOW:
      return "Der Wert ist für den Datentyp zu groß";
    case EOPNOTSUPP:
      return "Das Dateisystem unterstützt diesen Vorgang nicht";
    default: {
      // The system's own words, in the user's language where the system has them: a bare
      // number tells the user nothing.
      char buffer[256];
      // The GNU strerror_r returns a pointer to the text, which may be a static string rather than
      // buffer, so words is used.
      const char* words = strerror_r(err, buffer, sizeof buffer);
      return "Systemfehler " + std::to_string(err) + " (" + words + ")";
    }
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
  const std::string name = BaseName(path);
  int attr;
  if (path.size() < PATH_MAX) {
    attr = StatAttr(AT_FDCWD, path.c_str(), IsDotName(name.c_str()));
  } else {
    // slash is the last character that is not a separator. rfind then finds the separator before
    // the last component, and +1 keeps it in the parent path.
    const std::size_t slash = path.find_last_not_of(kPathSeparator);
    const int parent =
        OpenLong(path.substr(0, path.rfind(kPathSeparator, slash) + 1), O_PATH | O_DIRECTORY);
    attr = parent < 0 ? -1 : StatAttr(parent, name.c_str(), IsDotName(name.c_str()));
    const int err = errno;
    if (parent >= 0) close(parent);
    errno = err;
  }
  if (attr < 0) Throw(ErrorNumberOf(errno), path, errno);
  return attr;
}

const std::string& PosixFileSystem::Dir(const std::string& path, int mask) {
  CloseListing();
  entry_name_.clear();
  const int fd = OpenLong(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) Throw(ErrorNumberOf(errno), path, errno);
  // On success the DIR owns fd and closedir will close it, so fd is closed here only on failure.
  dir_ = fdopendir(fd);
  if (dir_ == nullptr) {
    const int err = errno;
    close(fd);
    Throw(ErrorNumberOf(err), path, err);
  }
  struct stat st;
  if (fstat(dirfd(dir_), &st) != 0) {
    const int err = errno;
    CloseListing();
    Throw(ErrorNumberOf(err), path, err);
  }
  dir_id_ = DirId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  // Dir() joins names to dir_path_ by plain concatenation, so the path is expected to end in the
  // separator.
  dir_path_ = path;
  mask_ = mask;
  return Dir();
}

const std::string& PosixFileSystem::Dir() {
  entry_name_.clear();
  if (dir_ == nullptr) return entry_name_;
  for (;;) {
    // readdir returns null both at the end and on an error, and clearing errno first tells the two
    // apart.
    errno = 0;
    const dirent* entry = readdir(dir_);
    if (entry == nullptr) {
      const int err = errno;
      // The listing closes at its end and on a read error, so later Dir() calls return "" until
      // the next Dir(path, mask).
      CloseListing();
      if (err != 0) Throw(ErrorNumberOf(err), dir_path_, err);
      return entry_name_;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    // Stored before filtering, because the EntryAttr call below reads them.
    entry_name_ = name;
    entry_type_ = entry->d_type;
    if (!(mask_ & kHidden) && IsDotName(name)) continue;
    // A link or unknown type costs a stat here. If EntryAttr throws, the listing stays open at the
    // next entry.
    if (!(mask_ & kDirectory) && (EntryAttr(dir_path_ + name) & kDirectory)) continue;
    return entry_name_;
  }
}

EntryDetails PosixFileSystem::Details(const std::string& path) {
  // Unlike GetAttr, a parent that cannot be opened yields empty details rather than a throw.
  if (path.size() < PATH_MAX) return StatDetails(AT_FDCWD, path.c_str());
  const std::size_t slash = path.find_last_not_of(kPathSeparator);
  const int parent =
      OpenLong(path.substr(0, path.rfind(kPathSeparator, slash) + 1), O_PATH | O_DIRECTORY);
  if (parent < 0) return {};
  const EntryDetails details = StatDetails(parent, BaseName(path).c_str());
  close(parent);
  return details;
}

ListingFunction PosixFileSystem::ConcurrentLister() {
  return &ReadPosixListing;
}

Listing ReadPosixListing(const std::string& path, bool with_details) {
  Listing listing;
  // Failures are recorded, never thrown, and opened stays false when the directory itself cannot
  // be read.
  const auto fail = [&](int err) {
    listing.failure.emplace(ErrorNumberOf(err), path, ReasonText(err));
  };
  const int fd = OpenLong(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    fail(errno);
    return listing;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    fail(err);
    return listing;
  }
  listing.opened = true;
  listing.id = DirId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  // The entries come a block at a time into a buffer each thread keeps for all its listings:
  // listings are read by the ten thousand, and a stream of its own for each would cost an
  // allocation of that size every time.
  constexpr std::size_t kBlock = 32768;
  // Held as uint64_t so the buffer is 8-byte aligned for the dirent64 records read from it. kBlock
  // / 8 elements make 32768 bytes.
  thread_local const std::unique_ptr<std::uint64_t[]> block(new std::uint64_t[kBlock / 8]);
  char* const bytes = reinterpret_cast<char*>(block.get());
  for (;;) {
    const ssize_t got = getdents64(fd, bytes, kBlock);
    // Entries read before a failing call stay in the listing.
    if (got < 0) fail(errno);
    if (got <= 0) break;
    // Room for the block's entries at once rather than a little at a time, and still twice
    // as much as before where a folder of many blocks grows.
    std::size_t entries = 0;
    std::size_t name_bytes = 0;
    for (ssize_t at = 0; at < got; at += reinterpret_cast<const dirent64*>(bytes + at)->d_reclen) {
      ++entries;
      name_bytes += std::strlen(reinterpret_cast<const dirent64*>(bytes + at)->d_name);
    }
    const auto make_room = [](auto& items, std::size_t more) {
      if (items.size() + more > items.capacity()) {
        // Reserves the larger of the need and twice the capacity. At capacity 1000 with 900 held
        // and 300 more coming, it reserves 2000.
        items.reserve(std::max(items.size() + more, 2 * items.capacity()));
      }
    };
    make_room(listing.names, name_bytes);
    make_room(listing.ends, entries);
    make_room(listing.attrs, entries);
    if (with_details) make_room(listing.details, entries);
    for (ssize_t at = 0; at < got; at += reinterpret_cast<const dirent64*>(bytes + at)->d_reclen) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(bytes + at);
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      const bool dot = IsDotName(name);
      int attr;
      // Only links, and file systems that leave d_type as DT_UNKNOWN, cost a stat.
      switch (entry->d_type) {
        case DT_DIR:
          attr = AttrFromMode(S_IFDIR, dot);
          break;
        case DT_LNK:
        case DT_UNKNOWN:
          attr = StatAttr(fd, name, dot);
          if (attr < 0) {
            const int err = errno;
            // The failure is keyed by the index that Add gives the entry next. The entry is still
            // added, with attr -1.
            listing.entry_failures.emplace_back(
                listing.size(), PlatformError(ErrorNumberOf(err), path + name, ReasonText(err)));
          }
          break;
        default:
          attr = AttrFromMode(S_IFREG, dot);
      }
      listing.Add(name, attr);
      if (with_details) listing.details.push_back(StatDetails(fd, name));
    }
  }
  close(fd);
  return listing;
}

DirId PosixFileSystem::ListedDirId() {
  return dir_id_;
}

int PosixFileSystem::EntryAttr(const std::string& full_path) {
  const bool dot = IsDotName(entry_name_.c_str());
  switch (entry_type_) {
    case DT_DIR:
      return AttrFromMode(S_IFDIR, dot);
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      return AttrFromMode(S_IFREG, dot);
  }
  // While the listing is open, the bare name is looked up relative to it. Once it is closed,
  // full_path is looked up from the working directory.
  const int fd = dir_ != nullptr ? dirfd(dir_) : AT_FDCWD;
  const char* name = dir_ != nullptr ? entry_name_.c_str() : full_path.c_str();
  const int attr = StatAttr(fd, name, dot);
  if (attr >= 0) return attr;
  const int err = errno;
  Throw(ErrorNumberOf(err), full_path, err);
}

std::string CurrentDirectory() {
  std::string dir(256, '\0');
  // Doubles the buffer while getcwd reports ERANGE. Any other error, such as ENOENT for a deleted
  // folder, returns "".
  while (::getcwd(dir.data(), dir.size()) == nullptr) {
    if (errno != ERANGE) return {};
    dir.resize(dir.size() * 2);
  }
  dir.resize(std::strlen(dir.c_str()));
  return dir;
}

}  // namespace namvoro::platform
