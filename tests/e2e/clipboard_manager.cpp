// The clipboard manager of the end-to-end tests: it keeps the clipboard's text only when a
// program that ends hands it over, and never otherwise.
//
// Why our own: the packaged clipboard managers (parcellite, xfce4-clipman) take the clipboard
// over on every change, so the text would be theirs long before the program ends and a test
// with them could never tell whether the program hands its clipboard over at its end. This
// one takes the clipboard only when asked to: a program that ends cleanly converts the
// selection CLIPBOARD_MANAGER to SAVE_TARGETS (the freedesktop clipboard manager rules, which
// Qt's X11 platform keeps); the manager then fetches the text from the clipboard's owner,
// takes CLIPBOARD and answers. From then on it serves the text until someone else takes
// CLIPBOARD.
//
// Only text is kept, each target in one property: the tests hand over short lists. Every step
// goes to stderr, prefixed "clipboard-manager:", so that a failing test shows what happened;
// "ready" goes to stdout once it owns CLIPBOARD_MANAGER.
//
// Exit codes: 0 after SIGTERM or SIGINT, or when another manager takes CLIPBOARD_MANAGER; 1
// when the display cannot be used; 2 when CLIPBOARD_MANAGER already has an owner.

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace namvoro::e2e {
namespace {

// A clipboard owner that stops answering must not hold up the program that ends (Qt gives
// up after a few seconds itself) nor the test.
constexpr int kAnswerTimeoutMs = 3000;

// Typed stand-ins for xcb's enumerators, which conditionals do not mix with plain ids.
constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;
constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

[[gnu::format(printf, 1, 2)]] void Log(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // One write per line keeps lines whole among the other programs' output.
  std::fprintf(stderr, "clipboard-manager: %s\n", text);
}

struct FreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

class ClipboardManager {
 public:
  ~ClipboardManager();
  // 0 once the manager owns CLIPBOARD_MANAGER; the exit code otherwise.
  int Start();
  int Run();

 private:
  xcb_atom_t Intern(const char* name);
  std::string AtomName(xcb_atom_t atom);
  xcb_window_t Owner(xcb_atom_t selection);
  xcb_timestamp_t ServerTime();
  // The next event that `wanted` takes, within the timeout; the others wait for Run.
  Owned<xcb_generic_event_t> WaitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted);
  // The property's value and type, or nothing where it does not exist; `remove` deletes it,
  // which ends a conversion as the rules ask.
  std::optional<std::string> ReadProperty(xcb_window_t window, xcb_atom_t property, bool remove,
                                          xcb_atom_t* type);
  void Answer(const xcb_selection_request_event_t& request, xcb_atom_t property);

  void OnRequest(const xcb_selection_request_event_t& request);
  void ServeClipboard(const xcb_selection_request_event_t& request, xcb_atom_t property);
  bool Save(const xcb_selection_request_event_t& request, xcb_atom_t property);
  std::optional<std::string> Fetch(xcb_atom_t target, xcb_timestamp_t time);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  int signals_ = -1;
  std::deque<Owned<xcb_generic_event_t>> waiting_;
  bool replaced_ = false;

  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  xcb_atom_t clipboard_manager_ = XCB_ATOM_NONE;
  xcb_atom_t save_targets_ = XCB_ATOM_NONE;
  xcb_atom_t targets_ = XCB_ATOM_NONE;
  xcb_atom_t incr_ = XCB_ATOM_NONE;
  xcb_atom_t transfer_ = XCB_ATOM_NONE;  // receives what is fetched
  xcb_atom_t clock_ = XCB_ATOM_NONE;     // touched to learn the server's time
  // The text targets, in the order of preference.
  std::vector<xcb_atom_t> text_targets_;

  // The kept text by target; empty while someone else owns CLIPBOARD.
  std::map<xcb_atom_t, std::string> kept_;
};

ClipboardManager::~ClipboardManager() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
  if (signals_ >= 0) close(signals_);
}

int ClipboardManager::Start() {
  // Signals arrive as a file that the one poll in Run watches beside the X connection.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  signals_ = signalfd(-1, &set, SFD_CLOEXEC);
  int screen_number = 0;
  connection_ = xcb_connect(nullptr, &screen_number);
  if (signals_ < 0 || xcb_connection_has_error(connection_)) {
    Log("cannot connect to the display or watch signals");
    return 1;
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (; screens.rem > 0 && screen_number > 0; --screen_number) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    Log("the display has no such screen");
    return 1;
  }
  const xcb_window_t root = screens.data->root;
  window_ = xcb_generate_id(connection_);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  clipboard_ = Intern("CLIPBOARD");
  clipboard_manager_ = Intern("CLIPBOARD_MANAGER");
  save_targets_ = Intern("SAVE_TARGETS");
  targets_ = Intern("TARGETS");
  incr_ = Intern("INCR");
  transfer_ = Intern("_NAMVORO_TEST_TRANSFER");
  clock_ = Intern("_NAMVORO_TEST_CLOCK");
  text_targets_ = {Intern("UTF8_STRING"), Intern("text/plain;charset=utf-8"), XCB_ATOM_STRING};

  if (const xcb_window_t other = Owner(clipboard_manager_); other != XCB_WINDOW_NONE) {
    Log("window 0x%x is a clipboard manager already", other);
    return 2;
  }
  const xcb_timestamp_t time = ServerTime();
  xcb_set_selection_owner(connection_, window_, clipboard_manager_, time);
  if (Owner(clipboard_manager_) != window_) {
    Log("another clipboard manager was faster");
    return 2;
  }
  // A manager selection announces itself to the clients that wait for one.
  xcb_client_message_event_t announcement{};
  announcement.response_type = XCB_CLIENT_MESSAGE;
  announcement.format = 32;
  announcement.window = root;
  announcement.type = Intern("MANAGER");
  announcement.data.data32[0] = time;
  announcement.data.data32[1] = clipboard_manager_;
  announcement.data.data32[2] = window_;
  xcb_send_event(connection_, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&announcement));
  xcb_flush(connection_);
  Log("owns CLIPBOARD_MANAGER, window 0x%x", window_);
  std::puts("ready");
  std::fflush(stdout);
  return 0;
}

int ClipboardManager::Run() {
  for (;;) {
    for (;;) {
      Owned<xcb_generic_event_t> event;
      if (!waiting_.empty()) {
        event = std::move(waiting_.front());
        waiting_.pop_front();
      } else {
        event.reset(xcb_poll_for_event(connection_));
      }
      if (!event) break;
      const int type = event->response_type & 0x7f;
      if (type == XCB_SELECTION_REQUEST) {
        OnRequest(*reinterpret_cast<const xcb_selection_request_event_t*>(event.get()));
      } else if (type == XCB_SELECTION_CLEAR) {
        const auto& clear = *reinterpret_cast<const xcb_selection_clear_event_t*>(event.get());
        if (clear.selection == clipboard_) {
          Log("CLIPBOARD went to window 0x%x; the kept text goes", Owner(clipboard_));
          kept_.clear();
        } else if (clear.selection == clipboard_manager_) {
          Log("another clipboard manager took over");
          replaced_ = true;
        }
      }
    }
    if (replaced_) return 0;
    if (xcb_connection_has_error(connection_)) {
      Log("lost the connection to the X server");
      return 1;
    }
    xcb_flush(connection_);
    pollfd files[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {signals_, POLLIN, 0}};
    if (poll(files, 2, -1) < 0 && errno != EINTR) return 1;
    if ((files[1].revents & POLLIN) != 0) {
      Log("ended by a signal");
      return 0;
    }
  }
}

xcb_atom_t ClipboardManager::Intern(const char* name) {
  Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : kNoAtom;
}

std::string ClipboardManager::AtomName(xcb_atom_t atom) {
  Owned<xcb_get_atom_name_reply_t> reply(
      xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
  if (!reply) return "None";
  return std::string(xcb_get_atom_name_name(reply.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

xcb_window_t ClipboardManager::Owner(xcb_atom_t selection) {
  Owned<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, selection), nullptr));
  return reply ? reply->owner : kNoWindow;
}

xcb_timestamp_t ClipboardManager::ServerTime() {
  // Owning a selection takes a real server time; appending nothing to a property of our own
  // window makes the server tell its time.
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, clock_, XCB_ATOM_INTEGER, 32, 0,
                      nullptr);
  const Owned<xcb_generic_event_t> event = WaitFor([&](const xcb_generic_event_t& e) {
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(e);
    return (e.response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify.window == window_ &&
           notify.atom == clock_;
  });
  return event ? reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time
               : XCB_CURRENT_TIME;
}

Owned<xcb_generic_event_t> ClipboardManager::WaitFor(
    const std::function<bool(const xcb_generic_event_t&)>& wanted) {
  xcb_flush(connection_);
  pollfd x{xcb_get_file_descriptor(connection_), POLLIN, 0};
  for (int waited = 0; waited < kAnswerTimeoutMs;) {
    while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
      if (wanted(*event)) return event;
      waiting_.push_back(std::move(event));
    }
    if (xcb_connection_has_error(connection_)) break;
    constexpr int kSliceMs = 20;
    poll(&x, 1, kSliceMs);
    waited += kSliceMs;
  }
  return nullptr;
}

std::optional<std::string> ClipboardManager::ReadProperty(xcb_window_t window, xcb_atom_t property,
                                                          bool remove, xcb_atom_t* type) {
  Owned<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection_,
                             xcb_get_property(connection_, remove ? 1 : 0, window, property,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX),
                             nullptr));
  if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
  *type = reply->type;
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

void ClipboardManager::Answer(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(connection_);
}

void ClipboardManager::OnRequest(const xcb_selection_request_event_t& request) {
  // Requestors from before ICCCM 2.0 leave the property None and mean the target's name.
  const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
  Log("window 0x%x asks for %s as %s", request.requestor, AtomName(request.selection).c_str(),
      AtomName(request.target).c_str());
  if (request.selection == clipboard_) {
    ServeClipboard(request, property);
  } else if (request.selection == clipboard_manager_ && request.target == save_targets_) {
    const bool saved = Save(request, property);
    Log("%s", saved ? "took the clipboard over" : "could not take the clipboard over");
    // SAVE_TARGETS has only its side effect; an empty NULL property says it succeeded.
    if (saved) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                          Intern("NULL"), 32, 0, nullptr);
    }
    Answer(request, saved ? property : kNoAtom);
  } else if (request.selection == clipboard_manager_ && request.target == targets_) {
    const xcb_atom_t supported[] = {targets_, save_targets_};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                        XCB_ATOM_ATOM, 32, 2, supported);
    Answer(request, property);
  } else {
    Answer(request, XCB_ATOM_NONE);
  }
}

void ClipboardManager::ServeClipboard(const xcb_selection_request_event_t& request,
                                      xcb_atom_t property) {
  if (request.target == targets_ && !kept_.empty()) {
    std::vector<xcb_atom_t> offered = {targets_};
    for (const auto& [target, text] : kept_) offered.push_back(target);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(offered.size()),
                        offered.data());
    Answer(request, property);
    return;
  }
  const auto kept = kept_.find(request.target);
  if (kept == kept_.end()) {
    Answer(request, XCB_ATOM_NONE);
    return;
  }
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                      request.target, 8, static_cast<std::uint32_t>(kept->second.size()),
                      kept->second.data());
  Answer(request, property);
}

bool ClipboardManager::Save(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  const xcb_window_t owner = Owner(clipboard_);
  if (owner == XCB_WINDOW_NONE || owner == window_) return owner == window_;
  // The program that ends may list the targets to keep; else the owner says what it has.
  xcb_atom_t type = XCB_ATOM_NONE;
  std::optional<std::string> listed = ReadProperty(request.requestor, property, false, &type);
  if (!listed || type != XCB_ATOM_ATOM) listed = Fetch(targets_, request.time);
  std::vector<xcb_atom_t> offered(listed ? listed->size() / sizeof(xcb_atom_t) : 0);
  if (!offered.empty())
    std::memcpy(offered.data(), listed->data(), offered.size() * sizeof(xcb_atom_t));

  std::map<xcb_atom_t, std::string> fetched;
  for (const xcb_atom_t target : text_targets_) {
    if (std::find(offered.begin(), offered.end(), target) == offered.end()) continue;
    if (std::optional<std::string> text = Fetch(target, request.time)) {
      Log("fetched %zu bytes as %s", text->size(), AtomName(target).c_str());
      fetched[target] = std::move(*text);
    }
  }
  if (fetched.empty()) return false;
  xcb_set_selection_owner(connection_, window_, clipboard_, ServerTime());
  if (Owner(clipboard_) != window_) return false;
  kept_ = std::move(fetched);
  return true;
}

std::optional<std::string> ClipboardManager::Fetch(xcb_atom_t target, xcb_timestamp_t time) {
  // A leftover of a conversion that was given up must not pass for this one's answer.
  xcb_delete_property(connection_, window_, transfer_);
  xcb_convert_selection(connection_, window_, clipboard_, target, transfer_, time);
  const Owned<xcb_generic_event_t> event = WaitFor([&](const xcb_generic_event_t& e) {
    const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
    return (e.response_type & 0x7f) == XCB_SELECTION_NOTIFY && notify.requestor == window_ &&
           notify.target == target;
  });
  if (!event) {
    Log("the clipboard's owner did not answer for %s", AtomName(target).c_str());
    return std::nullopt;
  }
  if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property ==
      XCB_ATOM_NONE) {
    return std::nullopt;
  }
  xcb_atom_t type = XCB_ATOM_NONE;
  std::optional<std::string> value = ReadProperty(window_, transfer_, true, &type);
  if (type == incr_) {
    Log("%s comes in pieces, which this manager does not take", AtomName(target).c_str());
    return std::nullopt;
  }
  return value;
}

}  // namespace
}  // namespace namvoro::e2e

int main() {
  namvoro::e2e::ClipboardManager manager;
  const int status = manager.Start();
  return status != 0 ? status : manager.Run();
}
