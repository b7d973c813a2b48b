#include "platform/qt_instance_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace namvoro::platform {

namespace {

// A hand-over names the files of one command line; far less than this.
constexpr std::size_t kLargestHandover = std::size_t{64} * 1024 * 1024;
// Time for a later start to send its hand-over; it waits for the answer only two seconds.
constexpr int kReadingTimeMs = 5000;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
  if (tree == nullptr) return XCB_NONE;
  const xcb_window_t root = tree->root;
  std::free(tree);
  return root;
}

// The time at which the user asked for the start: startup ids end in "_TIME" and the X
// server's time of that click or key; 0 when the id carries none.
std::uint32_t StartupTime(const std::string& id) {
  const std::size_t at = id.rfind("_TIME");
  if (at == std::string::npos) return 0;
  std::uint32_t time = 0;
  const char* first = id.data() + at + 5;
  const char* last = id.data() + id.size();
  const auto [end, error] = std::from_chars(first, last, time);
  return error == std::errc() && end == last ? time : 0;
}

// Ends the startup `id` as the startup-notification protocol does: a "remove" message,
// broadcast to the root window in pieces of 20 bytes from a window of the sender's own.
void EndStartup(xcb_connection_t* connection, xcb_window_t root, const std::string& id) {
  std::string value = id;
  if (value.find_first_of(" \"\\") != std::string::npos) {
    value = "\"";
    for (const char c : id) {
      if (c == '"' || c == '\\') value.push_back('\\');
      value.push_back(c);
    }
    value.push_back('"');
  }
  std::string message = "remove: ID=" + value;
  message.push_back('\0');
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  if (begin == XCB_NONE || more == XCB_NONE) return;
  const xcb_window_t sender = xcb_generate_id(connection);
  const std::uint32_t override_redirect = 1;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                    &override_redirect);
  for (std::size_t at = 0; at < message.size(); at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = sender;
    event.type = at == 0 ? begin : more;
    std::memcpy(event.data.data8, message.data() + at,
                std::min<std::size_t>(20, message.size() - at));
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
  }
  xcb_destroy_window(connection, sender);
  xcb_flush(connection);
}

// Asks the window manager to activate `window` for the user's request at `time` (source 1:
// an application, as the window manager's focus-stealing prevention weighs it).
void AskToActivate(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                   std::uint32_t time) {
  const xcb_atom_t active = Atom(connection, "_NET_ACTIVE_WINDOW");
  if (active == XCB_NONE) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = active;
  event.data.data32[0] = 1;
  event.data.data32[1] = time;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

}  // namespace

// One later start's connection, until its hand-over is answered or refused.
class InstanceServer::Connection final : public QObject {
 public:
  Connection(int fd, const Take& take, QObject* parent)
      : QObject(parent), fd_(fd), take_(take), notifier_(fd, QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, &Connection::Read);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &Connection::End);
    deadline_.start(kReadingTimeMs);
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
    deadline_.stop();
    deleteLater();
  }

  int fd_;
  const Take& take_;
  QSocketNotifier notifier_;
  QTimer deadline_;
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
    // Owned by the server until it ends itself.
    new Connection(fd, take_, this);
  }
}

void ActivateForLaterStart(QWidget& window, const std::string& token) {
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!token.empty() && x11 != nullptr && x11->connection() != nullptr) {
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = RootOf(connection, id);
    if (root != XCB_NONE) {
      EndStartup(connection, root, token);
      if (const std::uint32_t time = StartupTime(token); time != 0) {
        AskToActivate(connection, root, id, time);
        return;
      }
    }
  } else if (!token.empty() &&
             QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // Qt's Wayland platform activates a window with the token in this variable, once.
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
  }
  window.activateWindow();
}

}  // namespace namvoro::platform
