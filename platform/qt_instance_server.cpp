#include "platform/qt_instance_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <optional>
#include <utility>

namespace namvoro::platform {

namespace {

// A hand-over names the files of one command line; far less than this.
constexpr std::size_t kLargestHandover = 64 * 1024 * 1024;
// Time for a later start to send its hand-over; it waits for the answer only two seconds.
constexpr int kReadingTimeMs = 5000;

}  // namespace

// One later start's connection, until its hand-over is answered or refused.
class InstanceServer::Connection final : public QObject {
 public:
  Connection(int fd, const Take& take, QObject* parent)
      : QObject(parent), fd_(fd), take_(take), notifier_(fd, QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, &Connection::Read);
    QTimer::singleShot(kReadingTimeMs, this, &Connection::End);
  }
  ~Connection() override {
    notifier_.setEnabled(false);
    ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

 private:
  void Read() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        received_.append(buffer, static_cast<std::size_t>(n));
        if (received_.size() > kLargestHandover) return End();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      // The later start went away before its hand-over was whole.
      return End();
    }
    const HandoverReading reading = ReadHandover(received_);
    if (reading.state == HandoverReading::State::kIncomplete) return;
    if (reading.state == HandoverReading::State::kComplete) {
      notifier_.setEnabled(false);
      Answer(take_(reading.handover));
    }
    End();
  }

  // The answer is a few bytes, which the socket's buffer takes at once.
  void Answer(const std::string& answer) const {
    std::size_t sent = 0;
    while (sent < answer.size()) {
      const ssize_t n =
          ::send(fd_, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  void End() {
    notifier_.setEnabled(false);
    deleteLater();
  }

  int fd_;
  const Take& take_;
  QSocketNotifier notifier_;
  std::string received_;
};

InstanceServer::InstanceServer(WindowClaim claim, Take take, QObject* parent)
    : QObject(parent),
      claim_(std::move(claim)),
      notifier_(new QSocketNotifier(claim_.listening, QSocketNotifier::Read, this)),
      take_(std::move(take)) {
  connect(notifier_, &QSocketNotifier::activated, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() {
  notifier_->setEnabled(false);
  ReleaseWindow(claim_);
}

void InstanceServer::Accept() {
  for (;;) {
    const int fd = ::accept4(claim_.listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const std::optional<uid_t> peer = PeerUser(fd);
    if (!peer.has_value() || *peer != ::geteuid()) {
      ::close(fd);
      continue;
    }
    new Connection(fd, take_, this);
  }
}

void UseActivationToken(const std::string& token) {
  // Qt's Wayland platform activates a window with the token in this variable, once. On X11
  // the window asks the window manager through Qt as usual; Qt takes no startup id from a
  // running program.
  if (token.empty() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    return;
  }
  qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
}

}  // namespace namvoro::platform
