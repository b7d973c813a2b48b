// One window per user session: the first start listens on a local socket in a folder of the
// user's own, and a later start hands its files to it there instead of opening a window of
// its own. A socket file in the user's runtime folder rather than D-Bus: it needs no session
// bus (a plain X session or a virtual display may have none), it is bound to the display and
// the settings the window works with, and only the user can reach it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace namvoro::platform {

// What a later start hands to the window.
struct Handover {
  // Full paths of the files and folders it was given; none to bring the window to the front.
  std::vector<std::string> files;
  // The token the desktop gave the later start to activate its window
  // (XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11), or "".
  std::string activation_token;
};

// The bytes of a hand-over, as the later start sends them.
std::string EncodeHandover(const Handover& handover);

// How far `bytes`, the start of what a later start sent, make a hand-over.
struct HandoverReading {
  enum class State { kIncomplete, kComplete, kForeign };
  State state = State::kIncomplete;
  Handover handover;  // when kComplete
};
HandoverReading ReadHandover(std::string_view bytes);

// The window's answers: the hand-over was taken, or refused for the reason that follows.
inline constexpr std::string_view kHandoverTaken = "ok\n";
inline constexpr std::string_view kHandoverRefused = "no\n";

// The socket of the window for the display and settings folder given (the environment's
// DISPLAY, WAYLAND_DISPLAY and the settings' folder), in the folder `private_folder`.
std::string WindowSocketPath(std::string_view private_folder, std::string_view display,
                             std::string_view wayland_display, std::string_view config_folder);

// A folder that only this user can enter, for the socket: $XDG_RUNTIME_DIR/namvoro when the
// runtime folder is the user's own and closed to others, otherwise /tmp/namvoro-<uid>; made
// where missing. "" when neither is the user's own and closed to others: then the program
// works without a shared window rather than listen where others could reach it.
std::string PrivateFolder(const char* runtime_dir);

struct WindowClaim {
  enum class Outcome {
    // No window answered: this start listens on `listening` and opens the window.
    kFirst,
    // The window answered `reply` (see kHandoverTaken).
    kAnswered,
    // Neither: this start opens a window of its own without listening.
    kAlone,
  };
  Outcome outcome = Outcome::kAlone;
  int listening = -1;
  std::string reply;
  // kFirst: where it listens, and the socket file's device and inode there.
  std::string socket_path;
  dev_t socket_device = 0;
  ino_t socket_inode = 0;
};

// Under a lock beside `socket_path`: sends `message` to the window that listens there and
// waits up to `wait` for its answer. Where none listens (no socket, or one left by a program
// that ended) or it does not answer in time, this start takes the socket's place.
WindowClaim ClaimWindow(const std::string& socket_path, std::string_view message,
                        std::chrono::milliseconds wait);

// Closes the listening socket of `claim` and removes its file, unless a later start has put a
// socket of its own in its place (when this window had hung).
void ReleaseWindow(WindowClaim& claim);

// The user id of the process at the other end of the connected local socket `fd`.
std::optional<uid_t> PeerUser(int fd);

}  // namespace namvoro::platform
