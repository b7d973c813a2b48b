/*
 * Turns SIGINT, SIGTERM and SIGHUP into calls of `on_signal` on the event loop: the handler writes
 * one byte into a socket pair, and a notifier on the other end reads it and calls back.
 */
#include "platform/qt_signals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace namvoro::platform {
namespace {

int g_signal_fds[2] = {-1, -1};

// Only write() is used here, as it is one of the few calls a signal handler may make.
extern "C" void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_signal_fds[0], &byte, 1);
}

}  // namespace

void HandleTerminationSignals(std::function<void()> on_signal) {
  // Without the pair no handler is installed, so the signals keep their default action.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_fds) != 0) return;
  auto* notifier =
      new QSocketNotifier(g_signal_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [on_signal = std::move(on_signal)] {
                     char byte;
                     [[maybe_unused]] const ssize_t got = ::read(g_signal_fds[1], &byte, 1);
                     on_signal();
                   });
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Calls the signal interrupts are restarted instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // The terminal or the session going away.
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace namvoro::platform
