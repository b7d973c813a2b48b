#include "platform/instance_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace namvoro::platform {
namespace {

using namespace std::chrono_literals;
using State = HandoverReading::State;

TEST(Handover, EveryNameArrivesAsItWasSentAndNotBeforeItsEnd) {
  const std::vector<Handover> rows = {
      {{}, ""},
      {{}, "startup-id_TIME1234"},
      {{"/home/anna/Bericht März.txt"}, ""},
      // Names that look like the message's own words, a line break, a blank and a dash.
      {{"/tmp/end", "/tmp/file", "token", "/tmp/zwei\nZeilen", " ", "-x", ""}, "tok"},
  };
  for (const Handover& sent : rows) {
    const std::string bytes = EncodeHandover(sent);
    const HandoverReading whole = ReadHandover(bytes);
    ASSERT_EQ(whole.state, State::kComplete) << ::testing::PrintToString(sent.files);
    EXPECT_EQ(whole.handover.files, sent.files);
    EXPECT_EQ(whole.handover.activation_token, sent.activation_token);
    // A hand-over arrives in pieces; none before the last byte is taken as whole.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      ASSERT_EQ(ReadHandover(std::string_view(bytes).substr(0, size)).state, State::kIncomplete)
          << size;
    }
  }
}

TEST(Handover, WhatIsNoHandoverIsRefused) {
  using namespace std::string_literals;
  const std::string ours = EncodeHandover({{"/a"}, ""});
  const std::vector<std::string> rows = {
      "GET / HTTP/1.1\r\n",
      "namvoro-handover 2\0end\0"s,
      ours + "more",
      "namvoro-handover 1\0colour\0red\0end\0"s,
  };
  for (const std::string& bytes : rows) {
    EXPECT_EQ(ReadHandover(bytes).state, State::kForeign) << bytes;
  }
}

TEST(WindowSocket, EachDisplayAndSettingsFolderHasItsOwn) {
  const std::string base = WindowSocketPath("/run/user/1000/namvoro", ":0", "", "/home/a/.config");
  EXPECT_EQ(base, WindowSocketPath("/run/user/1000/namvoro", ":0", "", "/home/a/.config"));
  EXPECT_TRUE(base.starts_with("/run/user/1000/namvoro/window-")) << base;
  const std::vector<std::string> others = {
      WindowSocketPath("/run/user/1000/namvoro", ":1", "", "/home/a/.config"),
      WindowSocketPath("/run/user/1000/namvoro", ":0", "wayland-0", "/home/a/.config"),
      WindowSocketPath("/run/user/1000/namvoro", ":0", "", "/tmp/test-config"),
      WindowSocketPath("/run/user/1000/namvoro", "", ":0", "/home/a/.config"),
  };
  for (const std::string& other : others) EXPECT_NE(other, base);
}

TEST(WindowSocket, ThePrivateFolderIsClosedToOthers) {
  testing::TempDir temp;
  const std::string runtime = temp.MakeDir("runtime");
  ::chmod(runtime.c_str(), 0700);
  const std::string folder = PrivateFolder(runtime.c_str());
  EXPECT_EQ(folder, runtime + "/namvoro");
  struct stat status;
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // A folder of ours that others may enter is closed; a runtime folder that others may
  // enter is not ours to change, and is not used.
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(PrivateFolder(runtime.c_str()), folder);
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ::chmod(runtime.c_str(), 0755);
  const std::string fallback = "/tmp/namvoro-" + std::to_string(::geteuid());
  EXPECT_EQ(PrivateFolder(runtime.c_str()), fallback);
  ASSERT_EQ(::stat(runtime.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0755u);
  EXPECT_EQ(PrivateFolder(nullptr), fallback);
  EXPECT_EQ(PrivateFolder("relative/run"), fallback);
  // Another user's folder is never used, whatever its mode.
  if (::geteuid() == 0) {
    ::chmod(runtime.c_str(), 0700);
    ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
    EXPECT_EQ(PrivateFolder(runtime.c_str()), fallback);
  }
}

// A window that answers one hand-over with `answer`, on a thread; `received` holds what came.
std::thread AnswerOnce(int listening, std::string answer, std::string& received) {
  return std::thread([listening, answer = std::move(answer), &received] {
    int fd;
    while ((fd = ::accept(listening, nullptr, nullptr)) < 0) std::this_thread::sleep_for(1ms);
    char buffer[256];
    while (ReadHandover(received).state == State::kIncomplete) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(PeerUser(fd), ::geteuid());
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(fd);
  });
}

TEST(WindowSocket, TheFirstStartListensAndALaterOneIsAnswered) {
  testing::TempDir temp;
  const std::string socket = temp.Path() + "/window.socket";
  WindowClaim first = ClaimWindow(socket, EncodeHandover({}), 2s);
  ASSERT_EQ(first.outcome, WindowClaim::Outcome::kFirst);
  ASSERT_TRUE(std::filesystem::exists(socket));

  const Handover handover{{"/home/anna/a b.txt", "/home/anna/Ordner"}, "token-1"};
  std::string received;
  std::thread window = AnswerOnce(first.listening, std::string(kHandoverTaken), received);
  const WindowClaim later = ClaimWindow(socket, EncodeHandover(handover), 2s);
  window.join();
  EXPECT_EQ(later.outcome, WindowClaim::Outcome::kAnswered);
  EXPECT_EQ(later.reply, kHandoverTaken);
  EXPECT_EQ(later.listening, -1);
  EXPECT_EQ(ReadHandover(received).handover.files, handover.files);

  ReleaseWindow(first);
  EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST(WindowSocket, AStaleOrHungWindowNeverBlocksAStart) {
  testing::TempDir temp;
  const std::string socket = temp.Path() + "/window.socket";
  // A window that ended without removing its socket.
  WindowClaim crashed = ClaimWindow(socket, EncodeHandover({}), 2s);
  ASSERT_EQ(crashed.outcome, WindowClaim::Outcome::kFirst);
  ::close(crashed.listening);
  WindowClaim hung = ClaimWindow(socket, EncodeHandover({}), 2s);
  ASSERT_EQ(hung.outcome, WindowClaim::Outcome::kFirst);

  // A window that accepts nothing any more: the start waits for it, then takes its place.
  const auto start = std::chrono::steady_clock::now();
  WindowClaim next = ClaimWindow(socket, EncodeHandover({{"/a"}, ""}), 300ms);
  // (it waited: poll counts whole milliseconds)
  EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
  ASSERT_EQ(next.outcome, WindowClaim::Outcome::kFirst);
  // The hung window, as it ends, leaves the socket of the start that took its place.
  ReleaseWindow(hung);
  EXPECT_TRUE(std::filesystem::exists(socket));
  std::string received;
  std::thread window = AnswerOnce(next.listening, "no\nbeschäftigt\n", received);
  const WindowClaim refused = ClaimWindow(socket, EncodeHandover({}), 2s);
  window.join();
  EXPECT_EQ(refused.outcome, WindowClaim::Outcome::kAnswered);
  EXPECT_EQ(refused.reply, "no\nbeschäftigt\n");
  ReleaseWindow(next);
  EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
}  // namespace namvoro::platform
