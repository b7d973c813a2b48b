#include "platform/instance_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace namvoro::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The first field of a hand-over: another program, or another version of the message, is
// refused rather than misread.
constexpr std::string_view kMagic = "namvoro-handover 1";
constexpr std::string_view kTokenField = "token";
constexpr std::string_view kFileField = "file";
constexpr std::string_view kEndField = "end";

void AddField(std::string& out, std::string_view field) {
  out.append(field);
  out.push_back('\0');
}

// A descriptor that is closed when it goes out of scope, unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool ToAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events` or the deadline has passed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  pollfd watched{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Sends `message` and reads the answer up to the end of the connection; nothing when the
// window did not answer in time or ended the connection without an answer.
std::optional<std::string> Exchange(int fd, std::string_view message, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < message.size()) {
    if (!WaitFor(fd, POLLOUT, deadline)) return std::nullopt;
    const ssize_t n =
        ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::nullopt;
    }
    sent += static_cast<std::size_t>(n);
  }
  std::string reply;
  char buffer[4096];
  for (;;) {
    if (!WaitFor(fd, POLLIN, deadline)) return std::nullopt;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  if (reply.empty()) return std::nullopt;
  return reply;
}

// Takes the lock beside the socket, waiting at most until `deadline`: a start that was
// stopped while it held the lock must not hold up the next for ever. Without the lock the
// start goes on; at worst two starts at the same moment open two windows.
Descriptor Lock(const std::string& lock_path, Clock::time_point deadline) {
  Descriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return lock;
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return Descriptor(-1);
    if (Clock::now() >= deadline) return Descriptor(-1);
    std::this_thread::sleep_for(milliseconds(10));
  }
  return lock;
}

int Listen(const std::string& socket_path) {
  sockaddr_un address;
  if (!ToAddress(socket_path, address)) return -1;
  ::unlink(socket_path.c_str());
  // Not blocking: the window takes every waiting connection and goes on.
  Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return -1;
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.get(), 16) != 0) {
    return -1;
  }
  return fd.release();
}

// Whether `path` is a folder of this user's that no one else may enter; one of this user's
// that others may enter is closed to them first where `may_close`.
bool IsPrivateFolder(const std::string& path, bool may_close) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != ::geteuid()) {
    return false;
  }
  if ((status.st_mode & 077) == 0) return true;
  return may_close && ::chmod(path.c_str(), 0700) == 0;
}

bool MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(path, true);
}

}  // namespace

std::string EncodeHandover(const Handover& handover) {
  std::string out;
  AddField(out, kMagic);
  if (!handover.activation_token.empty()) {
    AddField(out, kTokenField);
    AddField(out, handover.activation_token);
  }
  for (const std::string& file : handover.files) {
    AddField(out, kFileField);
    AddField(out, file);
  }
  AddField(out, kEndField);
  return out;
}

HandoverReading ReadHandover(std::string_view bytes) {
  HandoverReading reading;
  std::size_t at = 0;
  // The next whole field, or nothing when its end has not arrived yet.
  const auto next = [&bytes, &at]() -> std::optional<std::string_view> {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view field = bytes.substr(at, end - at);
    at = end + 1;
    return field;
  };
  const std::optional<std::string_view> magic = next();
  if (!magic.has_value()) {
    // A stranger is known as one before its first field ends.
    const std::string_view start = bytes.substr(0, kMagic.size());
    if (kMagic.substr(0, start.size()) != start) reading.state = HandoverReading::State::kForeign;
    return reading;
  }
  if (*magic != kMagic) {
    reading.state = HandoverReading::State::kForeign;
    return reading;
  }
  for (;;) {
    const std::optional<std::string_view> field = next();
    if (!field.has_value()) return reading;
    if (*field == kEndField) break;
    const std::optional<std::string_view> value = next();
    if (!value.has_value()) return reading;
    if (*field == kTokenField) {
      reading.handover.activation_token = std::string(*value);
    } else if (*field == kFileField) {
      reading.handover.files.emplace_back(*value);
    } else {
      reading.state = HandoverReading::State::kForeign;
      return reading;
    }
  }
  // Nothing may follow the end.
  reading.state =
      at == bytes.size() ? HandoverReading::State::kComplete : HandoverReading::State::kForeign;
  return reading;
}

std::string WindowSocketPath(std::string_view private_folder, std::string_view display,
                             std::string_view wayland_display, std::string_view config_folder) {
  // FNV-1a over the three, each ended by a zero byte so that no two lists of texts mix.
  std::uint64_t hash = 14695981039346656037ULL;
  for (std::string_view part : {display, wayland_display, config_folder}) {
    for (const char c : part) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    hash *= 1099511628211ULL;
  }
  char name[40];
  std::snprintf(name, sizeof name, "/window-%016llx.socket", static_cast<unsigned long long>(hash));
  return std::string(private_folder) + name;
}

std::string PrivateFolder(const char* runtime_dir) {
  if (runtime_dir != nullptr && runtime_dir[0] == '/' && IsPrivateFolder(runtime_dir, false)) {
    std::string folder = std::string(runtime_dir) + "/namvoro";
    if (MakePrivateFolder(folder)) return folder;
  }
  std::string folder = "/tmp/namvoro-" + std::to_string(::geteuid());
  if (MakePrivateFolder(folder)) return folder;
  return "";
}

WindowClaim ClaimWindow(const std::string& socket_path, std::string_view message,
                        milliseconds wait) {
  WindowClaim claim;
  sockaddr_un address;
  if (!ToAddress(socket_path, address)) return claim;
  const Clock::time_point deadline = Clock::now() + wait;
  const Descriptor lock = Lock(socket_path + ".lock", deadline);

  // Not blocking: a window that has hung with its queue of connections full answers at once.
  Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return claim;
  int connected;
  do {
    connected = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (connected != 0 && errno == EINTR);
  if (connected == 0) {
    if (std::optional<std::string> reply = Exchange(fd.get(), message, deadline)) {
      claim.outcome = WindowClaim::Outcome::kAnswered;
      claim.reply = std::move(*reply);
      return claim;
    }
    // A window that does not answer in time has hung: it loses the socket to this start.
  } else if (errno != ECONNREFUSED && errno != ENOENT && errno != EAGAIN) {
    return claim;
  }
  claim.listening = Listen(socket_path);
  struct stat file;
  if (claim.listening >= 0 && ::stat(socket_path.c_str(), &file) == 0) {
    claim.outcome = WindowClaim::Outcome::kFirst;
    claim.socket_path = socket_path;
    claim.socket_device = file.st_dev;
    claim.socket_inode = file.st_ino;
  } else if (claim.listening >= 0) {
    ::close(std::exchange(claim.listening, -1));
  }
  return claim;
}

void ReleaseWindow(WindowClaim& claim) {
  if (claim.listening < 0) return;
  ::close(std::exchange(claim.listening, -1));
  struct stat file;
  if (::stat(claim.socket_path.c_str(), &file) == 0 && file.st_dev == claim.socket_device &&
      file.st_ino == claim.socket_inode) {
    ::unlink(claim.socket_path.c_str());
  }
}

std::optional<uid_t> PeerUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials.uid;
}

}  // namespace namvoro::platform
