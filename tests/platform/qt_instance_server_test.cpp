#include "platform/qt_instance_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace namvoro::platform {
namespace {

using namespace std::chrono_literals;

// Runs a later start in a child process, as `uid` when given: it connects to `socket`, sends
// `message` and reads to the end. The child's status is 0 when it got `expected` back.
pid_t StartLater(const std::string& socket, const std::string& message, const std::string& expected,
                 std::optional<uid_t> uid = std::nullopt) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (uid.has_value() && (::setgid(*uid) != 0 || ::setuid(*uid) != 0)) ::_exit(3);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::_exit(4);
  }
  ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[256];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::_exit(reply == expected ? 0 : 1);
}

// Lets the window's events run until the child has ended; its exit status.
int EndOf(pid_t child) {
  int status = -1;
  const bool ended = testing::WaitFor([&] {
    QCoreApplication::processEvents();
    return ::waitpid(child, &status, WNOHANG) == child;
  });
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceServer, TakesTheUsersHandoversAndNoOneElses) {
  testing::TempDir temp;
  const std::string socket = temp.Path() + "/window.socket";
  WindowClaim claim = ClaimWindow(socket, EncodeHandover({}), 2s);
  ASSERT_EQ(claim.outcome, WindowClaim::Outcome::kFirst);
  std::vector<Handover> taken;
  {
    InstanceServer server(std::move(claim), [&taken](const Handover& handover) {
      taken.push_back(handover);
      return std::string(kHandoverTaken);
    });
    const Handover handover{{"/home/anna/Bilder", "/home/anna/zwei\nZeilen.txt"}, "tok"};
    EXPECT_EQ(EndOf(StartLater(socket, EncodeHandover(handover), std::string(kHandoverTaken))), 0);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].files, handover.files);
    EXPECT_EQ(taken[0].activation_token, "tok");

    // What is no hand-over gets no answer, and the window takes the next one as before.
    EXPECT_EQ(EndOf(StartLater(socket, "GET / HTTP/1.1\r\n\r\n", "")), 0);
    EXPECT_EQ(EndOf(StartLater(socket, EncodeHandover({}), std::string(kHandoverTaken))), 0);
    EXPECT_EQ(taken.size(), 2u);

    // Another user reaches no window even where the folder lets them in.
    if (::geteuid() == 0) {
      ::chmod(temp.Path().c_str(), 0755);
      ::chmod(socket.c_str(), 0777);
      EXPECT_EQ(EndOf(StartLater(socket, EncodeHandover({{"/etc/passwd"}, ""}), "", 65534)), 0);
      EXPECT_EQ(taken.size(), 2u);
    }
  }
  // The window that ends takes its socket along.
  EXPECT_NE(::access(socket.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace namvoro::platform
