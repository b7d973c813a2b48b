#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "platform/instance_socket.h"

class QSocketNotifier;
class QWidget;

namespace namvoro::platform {

// The window's end of the one-window socket: takes the hand-overs of later starts by this
// user and answers each with what `take` returns (see kHandoverTaken). A connection of
// another user, one that sends what is no hand-over, or one that does not finish in time is
// closed without an answer.
class InstanceServer final : public QObject {
 public:
  using Take = std::function<std::string(const Handover&)>;
  // Takes over the socket that `claim` listens on (see ClaimWindow), and gives it up again
  // as the server ends.
  InstanceServer(WindowClaim claim, Take take, QObject* parent = nullptr);
  ~InstanceServer() override;
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

 private:
  class Connection;
  void Accept();

  WindowClaim claim_;
  QSocketNotifier* notifier_;
  Take take_;
};

// Brings `window` to the front for a later start, with `token`, the token the desktop gave
// that start (see Handover): on Wayland the compositor lets the window come to the front
// with it; on X11 it is a startup id, whose startup is ended (the launcher stops showing
// that something starts) and whose time tells the window manager that the user asked for
// the window. Without a token the window asks as any window does.
void ActivateForLaterStart(QWidget& window, const std::string& token);

}  // namespace namvoro::platform
