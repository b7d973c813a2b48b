// A minimal X11 clipboard manager for the end-to-end tests.
//
// Qt's xcb platform hands the CLIPBOARD contents over to a running clipboard manager when a
// program exits cleanly (freedesktop ClipboardManager protocol). The tests start this program
// before the program under test, so they can prove that text it put on the clipboard is still
// there after it has gone. Only text is kept, which is all the tests need.
//
// Protocol summary: the exiting owner converts the selection CLIPBOARD_MANAGER to the target
// SAVE_TARGETS. We fetch the text targets from the CLIPBOARD owner, take CLIPBOARD ourselves,
// then answer with a SelectionNotify. From then on we serve the stored text until somebody else
// takes CLIPBOARD. Every step goes to stderr, prefixed "clipboard-manager:", so a failing test
// shows what happened. Prints "ready" on stdout once it owns CLIPBOARD_MANAGER.
//
// Exit codes: 0 after SIGTERM/SIGINT or when another manager takes CLIPBOARD_MANAGER over,
// 1 when the display cannot be used, 2 when CLIPBOARD_MANAGER already has an owner.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Typed stand-ins for the xcb enumerators, which mix badly with plain ids in conditionals.
constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;
constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

// A CLIPBOARD owner that stops answering must not keep the exiting program (and the test) waiting
// for ever; Qt itself gives up after a few seconds.
constexpr auto kFetchStepTimeout = std::chrono::seconds(3);
// A requestor that vanishes in the middle of an incremental transfer never deletes the property
// again, so its transfer would otherwise stay around for ever.
constexpr auto kSendStepTimeout = std::chrono::seconds(10);
// Properties are read in pieces of this many 32-bit units so one reply never gets huge.
constexpr std::uint32_t kReadUnits = 1u << 20;

[[gnu::format(printf, 1, 2)]] void log_step(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line = "clipboard-manager: ";
  const std::size_t prefix = line.size();
  line.resize(prefix + static_cast<std::size_t>(std::max(length, 0)) + 1);
  std::vsnprintf(line.data() + prefix, line.size() - prefix, format, arguments);
  va_end(arguments);
  line.back() = '\n';
  // One write per line keeps lines whole when the test interleaves several programs' stderr.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

struct FreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

struct PropertyContents {
  bool exists = false;
  xcb_atom_t type = XCB_ATOM_NONE;
  std::uint8_t format = 0;
  std::string bytes;
};

std::vector<xcb_atom_t> atoms_from_bytes(const std::string& bytes) {
  std::vector<xcb_atom_t> atoms(bytes.size() / sizeof(xcb_atom_t));
  if (!atoms.empty()) std::memcpy(atoms.data(), bytes.data(), atoms.size() * sizeof(xcb_atom_t));
  return atoms;
}

struct Atoms {
  xcb_atom_t clipboard = XCB_ATOM_NONE;
  xcb_atom_t clipboard_manager = XCB_ATOM_NONE;
  xcb_atom_t save_targets = XCB_ATOM_NONE;
  xcb_atom_t targets = XCB_ATOM_NONE;
  xcb_atom_t multiple = XCB_ATOM_NONE;
  xcb_atom_t timestamp = XCB_ATOM_NONE;
  xcb_atom_t incr = XCB_ATOM_NONE;
  xcb_atom_t atom_pair = XCB_ATOM_NONE;
  xcb_atom_t null_type = XCB_ATOM_NONE;
  xcb_atom_t manager = XCB_ATOM_NONE;
  xcb_atom_t utf8_string = XCB_ATOM_NONE;
  xcb_atom_t text_plain_utf8 = XCB_ATOM_NONE;
  // Our own properties: one receives fetched data, one is touched to learn the server time.
  xcb_atom_t transfer_property = XCB_ATOM_NONE;
  xcb_atom_t time_property = XCB_ATOM_NONE;
};

struct StoredText {
  xcb_atom_t type = XCB_ATOM_NONE;
  // Shared so a transfer in progress keeps its bytes after we lose CLIPBOARD.
  std::shared_ptr<const std::string> bytes;
};

struct SaveRequest {
  xcb_window_t requestor = XCB_WINDOW_NONE;
  xcb_atom_t property = XCB_ATOM_NONE;
  xcb_timestamp_t time = XCB_CURRENT_TIME;
};

enum class SaveStep { waiting_for_notify, receiving_increments, waiting_for_time };

struct SaveJob {
  SaveRequest request;
  SaveStep step = SaveStep::waiting_for_notify;
  std::vector<xcb_atom_t> wanted;
  std::size_t next_wanted = 0;
  xcb_atom_t current_target = XCB_ATOM_NONE;
  xcb_atom_t increment_type = XCB_ATOM_NONE;
  std::string increment_bytes;
  std::map<xcb_atom_t, StoredText> fetched;
  Clock::time_point deadline;
};

struct OutgoingTransfer {
  xcb_window_t requestor = XCB_WINDOW_NONE;
  xcb_atom_t property = XCB_ATOM_NONE;
  xcb_atom_t type = XCB_ATOM_NONE;
  std::shared_ptr<const std::string> bytes;
  std::size_t offset = 0;
  Clock::time_point deadline;
};

class ClipboardManager {
 public:
  ClipboardManager() = default;
  ClipboardManager(const ClipboardManager&) = delete;
  ClipboardManager& operator=(const ClipboardManager&) = delete;
  ~ClipboardManager();

  // Returns 0 when the manager is ready, otherwise the exit code.
  int start();
  int run();

 private:
  bool open_signal_fd();
  void intern_atoms();
  xcb_timestamp_t wait_for_server_time();
  xcb_window_t selection_owner(xcb_atom_t selection);
  const char* atom_name(xcb_atom_t atom);
  std::string atom_list_text(const std::vector<xcb_atom_t>& atoms);
  PropertyContents read_property(xcb_window_t window, xcb_atom_t property, bool delete_after);
  void write_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                      std::uint8_t format, std::uint32_t count, const void* data);
  void send_selection_notify(xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
                             xcb_atom_t property, xcb_timestamp_t time);
  std::vector<xcb_atom_t> text_targets_in_preference_order() const;
  std::vector<xcb_atom_t> wanted_text_targets(const std::vector<xcb_atom_t>& offered) const;

  void dispatch(const xcb_generic_event_t& event);
  void on_error(const xcb_generic_error_t& error);
  void on_selection_request(const xcb_selection_request_event_t& event);
  void on_manager_request(const xcb_selection_request_event_t& event, xcb_atom_t property);
  void on_clipboard_request(const xcb_selection_request_event_t& event, xcb_atom_t property);
  void on_selection_notify(const xcb_selection_notify_event_t& event);
  void on_property_notify(const xcb_property_notify_event_t& event);
  void on_selection_clear(const xcb_selection_clear_event_t& event);

  // Serving CLIPBOARD.
  bool convert_clipboard(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
  const StoredText* find_text(xcb_atom_t target) const;
  std::vector<xcb_atom_t> offered_text_targets() const;
  void send_bytes(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                  const std::shared_ptr<const std::string>& bytes);
  void continue_transfer(std::vector<OutgoingTransfer>::iterator transfer);
  std::vector<OutgoingTransfer>::iterator drop_transfer(
      std::vector<OutgoingTransfer>::iterator transfer);

  // Saving CLIPBOARD for a SAVE_TARGETS request.
  void start_pending_saves();
  void begin_save(const SaveRequest& request);
  void convert_for_job(xcb_atom_t target);
  void request_next_target();
  void on_target_received(xcb_atom_t type, std::uint8_t format, std::string bytes);
  void receive_increment();
  void finish_fetching();
  void take_clipboard(xcb_timestamp_t time);
  void fail_job();
  void answer_save(const SaveRequest& request, bool success);

  void handle_timeouts();
  int poll_timeout_ms() const;

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  int signal_fd_ = -1;
  Atoms atoms_;
  std::map<xcb_atom_t, std::string> atom_names_;
  std::size_t chunk_size_ = 0;

  std::map<xcb_atom_t, StoredText> stored_;
  bool owns_clipboard_ = false;
  xcb_timestamp_t clipboard_since_ = XCB_CURRENT_TIME;
  xcb_timestamp_t manager_since_ = XCB_CURRENT_TIME;

  std::deque<SaveRequest> pending_saves_;
  std::optional<SaveJob> job_;
  std::vector<OutgoingTransfer> transfers_;
  bool manager_replaced_ = false;
};

ClipboardManager::~ClipboardManager() {
  if (connection_ != nullptr) {
    if (window_ != XCB_WINDOW_NONE && !xcb_connection_has_error(connection_)) {
      xcb_destroy_window(connection_, window_);
      xcb_flush(connection_);
    }
    xcb_disconnect(connection_);
  }
  if (signal_fd_ >= 0) close(signal_fd_);
}

bool ClipboardManager::open_signal_fd() {
  // Signals arrive through a file descriptor so the single poll() loop sees them next to X
  // events and the program can leave between two events instead of inside a handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) return false;
  signal_fd_ = signalfd(-1, &signals, SFD_CLOEXEC);
  return signal_fd_ >= 0;
}

int ClipboardManager::start() {
  if (!open_signal_fd()) {
    log_step("cannot set up signal handling: %s", std::strerror(errno));
    return 1;
  }
  const char* display = std::getenv("DISPLAY");
  int screen_number = 0;
  connection_ = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(connection_)) {
    log_step("cannot connect to display \"%s\"", display != nullptr ? display : "");
    return 1;
  }
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem > 0; xcb_screen_next(&screens)) {
    if (screen_number-- == 0) screen_ = screens.data;
  }
  if (screen_ == nullptr) {
    log_step("display \"%s\" has no usable screen", display != nullptr ? display : "");
    return 1;
  }
  // Chunks follow the core request limit rather than BIG-REQUESTS, so every requestor can take
  // them and large texts really travel incrementally.
  chunk_size_ = static_cast<std::size_t>(setup->maximum_request_length) * 4 -
                sizeof(xcb_change_property_request_t);

  window_ = xcb_generate_id(connection_);
  const std::uint32_t event_mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                    &event_mask);
  intern_atoms();
  log_step("connected to display \"%s\", window 0x%x, chunks of %zu bytes",
           display != nullptr ? display : "", window_, chunk_size_);

  const xcb_timestamp_t time = wait_for_server_time();
  const xcb_window_t previous_owner = selection_owner(atoms_.clipboard_manager);
  if (previous_owner != XCB_WINDOW_NONE) {
    log_step("another clipboard manager (window 0x%x) already owns CLIPBOARD_MANAGER",
             previous_owner);
    return 2;
  }
  xcb_set_selection_owner(connection_, window_, atoms_.clipboard_manager, time);
  const xcb_window_t owner = selection_owner(atoms_.clipboard_manager);
  if (owner != window_) {
    log_step("could not acquire CLIPBOARD_MANAGER, window 0x%x was faster", owner);
    return 2;
  }
  manager_since_ = time;

  // Manager selections announce themselves to clients that wait for a manager to appear.
  xcb_client_message_event_t announcement{};
  announcement.response_type = XCB_CLIENT_MESSAGE;
  announcement.format = 32;
  announcement.window = screen_->root;
  announcement.type = atoms_.manager;
  announcement.data.data32[0] = time;
  announcement.data.data32[1] = atoms_.clipboard_manager;
  announcement.data.data32[2] = window_;
  xcb_send_event(connection_, 0, screen_->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&announcement));
  xcb_flush(connection_);

  log_step("owning CLIPBOARD_MANAGER since server time %u", time);
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  return 0;
}

void ClipboardManager::intern_atoms() {
  const std::pair<xcb_atom_t*, const char*> wanted[] = {
      {&atoms_.clipboard, "CLIPBOARD"},
      {&atoms_.clipboard_manager, "CLIPBOARD_MANAGER"},
      {&atoms_.save_targets, "SAVE_TARGETS"},
      {&atoms_.targets, "TARGETS"},
      {&atoms_.multiple, "MULTIPLE"},
      {&atoms_.timestamp, "TIMESTAMP"},
      {&atoms_.incr, "INCR"},
      {&atoms_.atom_pair, "ATOM_PAIR"},
      {&atoms_.null_type, "NULL"},
      {&atoms_.manager, "MANAGER"},
      {&atoms_.utf8_string, "UTF8_STRING"},
      {&atoms_.text_plain_utf8, "text/plain;charset=utf-8"},
      {&atoms_.transfer_property, "_E2E_CLIPBOARD_TRANSFER"},
      {&atoms_.time_property, "_E2E_CLIPBOARD_TIME"},
  };
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const auto& [atom, name] : wanted) {
    cookies.push_back(
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
  }
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
    *wanted[i].first = reply ? reply->atom : kNoAtom;
  }
}

xcb_timestamp_t ClipboardManager::wait_for_server_time() {
  // Selection ownership needs a real server time; appending nothing to a property of our own
  // window makes the server report its current time in the PropertyNotify.
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atoms_.time_property,
                      XCB_ATOM_INTEGER, 32, 0, nullptr);
  xcb_flush(connection_);
  while (Owned<xcb_generic_event_t> event{xcb_wait_for_event(connection_)}) {
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
    const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (notify.window == window_ && notify.atom == atoms_.time_property) return notify.time;
  }
  return XCB_CURRENT_TIME;
}

xcb_window_t ClipboardManager::selection_owner(xcb_atom_t selection) {
  Owned<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, selection), nullptr));
  return reply ? reply->owner : kNoWindow;
}

const char* ClipboardManager::atom_name(xcb_atom_t atom) {
  if (atom == XCB_ATOM_NONE) return "None";
  auto known = atom_names_.find(atom);
  if (known == atom_names_.end()) {
    Owned<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    std::string name =
        reply ? std::string(xcb_get_atom_name_name(reply.get()),
                            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())))
              : "atom " + std::to_string(atom);
    known = atom_names_.emplace(atom, std::move(name)).first;
  }
  return known->second.c_str();
}

std::string ClipboardManager::atom_list_text(const std::vector<xcb_atom_t>& atoms) {
  std::string text;
  for (const xcb_atom_t atom : atoms) {
    if (!text.empty()) text += ", ";
    text += atom_name(atom);
  }
  return text.empty() ? "(none)" : text;
}

PropertyContents ClipboardManager::read_property(xcb_window_t window, xcb_atom_t property,
                                                 bool delete_after) {
  PropertyContents contents;
  std::uint32_t offset_units = 0;
  for (;;) {
    // The server deletes the property with the request that reads its last byte.
    const auto cookie = xcb_get_property(connection_, delete_after ? 1 : 0, window, property,
                                         XCB_GET_PROPERTY_TYPE_ANY, offset_units, kReadUnits);
    xcb_generic_error_t* error = nullptr;
    Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, &error));
    if (error != nullptr) {
      log_step("reading property %s of window 0x%x failed with X error %u", atom_name(property),
               window, error->error_code);
      std::free(error);
      return PropertyContents{};
    }
    if (!reply || reply->type == XCB_ATOM_NONE) break;
    contents.exists = true;
    contents.type = reply->type;
    contents.format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    contents.bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          static_cast<std::size_t>(length));
    if (reply->bytes_after == 0 || length <= 0) break;
    offset_units += static_cast<std::uint32_t>(length) / 4;
  }
  return contents;
}

void ClipboardManager::write_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                      std::uint8_t format, std::uint32_t count, const void* data) {
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, format, count,
                      data);
}

void ClipboardManager::send_selection_notify(xcb_window_t requestor, xcb_atom_t selection,
                                             xcb_atom_t target, xcb_atom_t property,
                                             xcb_timestamp_t time) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = time;
  notify.requestor = requestor;
  notify.selection = selection;
  notify.target = target;
  notify.property = property;
  xcb_send_event(connection_, 0, requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(connection_);
}

std::vector<xcb_atom_t> ClipboardManager::text_targets_in_preference_order() const {
  return {atoms_.utf8_string, atoms_.text_plain_utf8, XCB_ATOM_STRING};
}

std::vector<xcb_atom_t> ClipboardManager::wanted_text_targets(
    const std::vector<xcb_atom_t>& offered) const {
  std::vector<xcb_atom_t> wanted;
  for (const xcb_atom_t target : text_targets_in_preference_order()) {
    if (std::find(offered.begin(), offered.end(), target) != offered.end()) {
      wanted.push_back(target);
    }
  }
  return wanted;
}

int ClipboardManager::run() {
  const int x_fd = xcb_get_file_descriptor(connection_);
  for (;;) {
    handle_timeouts();
    // Handlers may wait for replies, which queues events inside xcb, so drain until empty
    // before sleeping in poll().
    while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
      dispatch(*event);
    }
    if (manager_replaced_) return 0;
    if (xcb_connection_has_error(connection_)) {
      log_step("lost the connection to the X server");
      return 1;
    }
    xcb_flush(connection_);

    pollfd fds[2] = {{x_fd, POLLIN, 0}, {signal_fd_, POLLIN, 0}};
    if (poll(fds, 2, poll_timeout_ms()) < 0) {
      if (errno == EINTR) continue;
      log_step("poll failed: %s", std::strerror(errno));
      return 1;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      signalfd_siginfo info{};
      const ssize_t got = read(signal_fd_, &info, sizeof info);
      const int number =
          got == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
      log_step("received signal %d (%s), exiting", number, strsignal(number));
      return 0;
    }
  }
}

int ClipboardManager::poll_timeout_ms() const {
  std::optional<Clock::time_point> earliest;
  if (job_) earliest = job_->deadline;
  for (const auto& transfer : transfers_) {
    if (!earliest || transfer.deadline < *earliest) earliest = transfer.deadline;
  }
  if (!earliest) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*earliest - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left + 1, 0, 60'000));
}

void ClipboardManager::handle_timeouts() {
  const auto now = Clock::now();
  for (auto transfer = transfers_.begin(); transfer != transfers_.end();) {
    if (transfer->deadline <= now) {
      log_step("window 0x%x stopped reading property %s (%zu of %zu bytes sent), giving up",
               transfer->requestor, atom_name(transfer->property), transfer->offset,
               transfer->bytes->size());
      transfer = drop_transfer(transfer);
    } else {
      ++transfer;
    }
  }
  if (!job_ || job_->deadline > now) return;
  if (job_->step == SaveStep::waiting_for_time) {
    log_step("the server did not report its time, cannot take CLIPBOARD");
    fail_job();
    return;
  }
  // An owner that stopped answering will not answer the remaining targets either; keep what
  // already arrived rather than making the exiting program wait once per target.
  log_step("the CLIPBOARD owner did not deliver %s in time, giving up on it",
           atom_name(job_->current_target));
  finish_fetching();
}

void ClipboardManager::dispatch(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7f) {
    case 0:
      on_error(reinterpret_cast<const xcb_generic_error_t&>(event));
      break;
    case XCB_SELECTION_REQUEST:
      on_selection_request(reinterpret_cast<const xcb_selection_request_event_t&>(event));
      break;
    case XCB_SELECTION_NOTIFY:
      on_selection_notify(reinterpret_cast<const xcb_selection_notify_event_t&>(event));
      break;
    case XCB_PROPERTY_NOTIFY:
      on_property_notify(reinterpret_cast<const xcb_property_notify_event_t&>(event));
      break;
    case XCB_SELECTION_CLEAR:
      on_selection_clear(reinterpret_cast<const xcb_selection_clear_event_t&>(event));
      break;
    default:
      break;
  }
}

void ClipboardManager::on_error(const xcb_generic_error_t& error) {
  log_step("X error %u (request %u.%u, resource 0x%x)", error.error_code, error.major_code,
           error.minor_code, error.resource_id);
  // A requestor window that disappeared cannot finish its transfer.
  if (error.error_code == XCB_WINDOW) {
    for (auto transfer = transfers_.begin(); transfer != transfers_.end();) {
      if (transfer->requestor == error.resource_id) {
        log_step("dropping the transfer to vanished window 0x%x", transfer->requestor);
        transfer = transfers_.erase(transfer);
      } else {
        ++transfer;
      }
    }
  }
}

void ClipboardManager::on_selection_request(const xcb_selection_request_event_t& event) {
  // Requestors from before ICCCM 2.0 leave the property None and mean the target's name.
  const xcb_atom_t property = event.property == XCB_ATOM_NONE ? event.target : event.property;
  if (event.selection == atoms_.clipboard_manager) {
    on_manager_request(event, property);
  } else if (event.selection == atoms_.clipboard) {
    on_clipboard_request(event, property);
  } else {
    log_step("refusing request for unknown selection %s", atom_name(event.selection));
    send_selection_notify(event.requestor, event.selection, event.target, XCB_ATOM_NONE,
                          event.time);
  }
}

void ClipboardManager::on_manager_request(const xcb_selection_request_event_t& event,
                                          xcb_atom_t property) {
  log_step("window 0x%x converts CLIPBOARD_MANAGER to %s (property %s, time %u)", event.requestor,
           atom_name(event.target), atom_name(property), event.time);
  if (event.target == atoms_.save_targets) {
    pending_saves_.push_back(SaveRequest{event.requestor, property, event.time});
    if (job_) log_step("another save is in progress, this request waits");
    start_pending_saves();
    return;
  }
  if (event.target == atoms_.targets) {
    const xcb_atom_t supported[] = {atoms_.targets, atoms_.save_targets, atoms_.timestamp};
    write_property(event.requestor, property, XCB_ATOM_ATOM, 32, 3, supported);
  } else if (event.target == atoms_.timestamp) {
    write_property(event.requestor, property, XCB_ATOM_INTEGER, 32, 1, &manager_since_);
  } else {
    log_step("refusing unsupported CLIPBOARD_MANAGER target %s", atom_name(event.target));
    send_selection_notify(event.requestor, event.selection, event.target, XCB_ATOM_NONE,
                          event.time);
    return;
  }
  send_selection_notify(event.requestor, event.selection, event.target, property, event.time);
}

void ClipboardManager::on_clipboard_request(const xcb_selection_request_event_t& event,
                                            xcb_atom_t property) {
  log_step("window 0x%x converts CLIPBOARD to %s (property %s, time %u)", event.requestor,
           atom_name(event.target), atom_name(property), event.time);
  const bool too_early = event.time != XCB_CURRENT_TIME && event.time < clipboard_since_;
  if (!owns_clipboard_ || too_early) {
    log_step("refusing: %s",
             owns_clipboard_ ? "request is older than our ownership" : "we hold no clipboard data");
    send_selection_notify(event.requestor, event.selection, event.target, XCB_ATOM_NONE,
                          event.time);
    return;
  }
  if (event.target == atoms_.multiple) {
    if (event.property == XCB_ATOM_NONE) {
      log_step("refusing MULTIPLE without a property");
      send_selection_notify(event.requestor, event.selection, event.target, XCB_ATOM_NONE,
                            event.time);
      return;
    }
    const PropertyContents pairs_property = read_property(event.requestor, property, false);
    std::vector<xcb_atom_t> pairs = atoms_from_bytes(pairs_property.bytes);
    pairs.resize(pairs.size() / 2 * 2);
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
      const bool nested = pairs[i] == atoms_.multiple;
      // Failed conversions are reported by replacing the pair's property with None.
      if (nested || pairs[i + 1] == XCB_ATOM_NONE ||
          !convert_clipboard(event.requestor, pairs[i], pairs[i + 1])) {
        log_step("MULTIPLE: cannot convert to %s", atom_name(pairs[i]));
        pairs[i + 1] = XCB_ATOM_NONE;
      }
    }
    write_property(event.requestor, property, atoms_.atom_pair, 32,
                   static_cast<std::uint32_t>(pairs.size()), pairs.data());
    send_selection_notify(event.requestor, event.selection, event.target, property, event.time);
    return;
  }
  const bool converted = convert_clipboard(event.requestor, event.target, property);
  if (!converted) log_step("refusing unsupported CLIPBOARD target %s", atom_name(event.target));
  send_selection_notify(event.requestor, event.selection, event.target,
                        converted ? property : kNoAtom, event.time);
}

const StoredText* ClipboardManager::find_text(xcb_atom_t target) const {
  if (const auto found = stored_.find(target); found != stored_.end()) return &found->second;
  // Both names stand for the same UTF-8 bytes, so either copy serves both.
  xcb_atom_t same_bytes = XCB_ATOM_NONE;
  if (target == atoms_.utf8_string) same_bytes = atoms_.text_plain_utf8;
  if (target == atoms_.text_plain_utf8) same_bytes = atoms_.utf8_string;
  if (const auto found = stored_.find(same_bytes); found != stored_.end()) return &found->second;
  return nullptr;
}

std::vector<xcb_atom_t> ClipboardManager::offered_text_targets() const {
  std::vector<xcb_atom_t> offered;
  for (const xcb_atom_t target : text_targets_in_preference_order()) {
    if (find_text(target) != nullptr) offered.push_back(target);
  }
  return offered;
}

bool ClipboardManager::convert_clipboard(xcb_window_t requestor, xcb_atom_t target,
                                         xcb_atom_t property) {
  if (target == atoms_.targets) {
    std::vector<xcb_atom_t> targets = {atoms_.targets, atoms_.timestamp, atoms_.multiple};
    for (const xcb_atom_t text : offered_text_targets()) targets.push_back(text);
    log_step("answering TARGETS: %s", atom_list_text(targets).c_str());
    write_property(requestor, property, XCB_ATOM_ATOM, 32,
                   static_cast<std::uint32_t>(targets.size()), targets.data());
    return true;
  }
  if (target == atoms_.timestamp) {
    write_property(requestor, property, XCB_ATOM_INTEGER, 32, 1, &clipboard_since_);
    return true;
  }
  const StoredText* text = find_text(target);
  if (text == nullptr) return false;
  const xcb_atom_t type = stored_.count(target) != 0 ? text->type : target;
  send_bytes(requestor, property, type, text->bytes);
  return true;
}

void ClipboardManager::send_bytes(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                                  const std::shared_ptr<const std::string>& bytes) {
  if (bytes->size() <= chunk_size_) {
    log_step("sending %zu bytes of type %s to window 0x%x at once", bytes->size(), atom_name(type),
             requestor);
    write_property(requestor, property, type, 8, static_cast<std::uint32_t>(bytes->size()),
                   bytes->data());
    return;
  }
  // Too large for one request: announce INCR and send a chunk each time the requestor deletes
  // the property, which we only see with PropertyChange selected on its window.
  transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(),
                                  [&](const OutgoingTransfer& transfer) {
                                    return transfer.requestor == requestor &&
                                           transfer.property == property;
                                  }),
                   transfers_.end());
  const std::uint32_t event_mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &event_mask);
  const auto announced_size =
      static_cast<std::uint32_t>(std::min<std::size_t>(bytes->size(), UINT32_MAX));
  write_property(requestor, property, atoms_.incr, 32, 1, &announced_size);
  transfers_.push_back(
      OutgoingTransfer{requestor, property, type, bytes, 0, Clock::now() + kSendStepTimeout});
  log_step("sending %zu bytes of type %s to window 0x%x incrementally", bytes->size(),
           atom_name(type), requestor);
}

void ClipboardManager::continue_transfer(std::vector<OutgoingTransfer>::iterator transfer) {
  const std::size_t size = transfer->bytes->size();
  if (transfer->offset < size) {
    const std::size_t length = std::min(chunk_size_, size - transfer->offset);
    write_property(transfer->requestor, transfer->property, transfer->type, 8,
                   static_cast<std::uint32_t>(length), transfer->bytes->data() + transfer->offset);
    transfer->offset += length;
    transfer->deadline = Clock::now() + kSendStepTimeout;
    log_step("sent %zu bytes to window 0x%x (%zu of %zu)", length, transfer->requestor,
             transfer->offset, size);
    return;
  }
  // An empty property tells the requestor that all bytes have arrived.
  write_property(transfer->requestor, transfer->property, transfer->type, 8, 0, nullptr);
  log_step("incremental transfer of %zu bytes to window 0x%x complete", size, transfer->requestor);
  drop_transfer(transfer);
}

std::vector<OutgoingTransfer>::iterator ClipboardManager::drop_transfer(
    std::vector<OutgoingTransfer>::iterator transfer) {
  const xcb_window_t requestor = transfer->requestor;
  const auto next = transfers_.erase(transfer);
  // Stop watching a foreign window once nothing of ours travels there any more.
  if (std::none_of(transfers_.begin(), transfers_.end(),
                   [&](const auto& other) { return other.requestor == requestor; })) {
    const std::uint32_t no_events = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &no_events);
  }
  return next;
}

void ClipboardManager::on_property_notify(const xcb_property_notify_event_t& event) {
  if (event.window == window_) {
    if (!job_ || event.state != XCB_PROPERTY_NEW_VALUE) return;
    if (event.atom == atoms_.time_property && job_->step == SaveStep::waiting_for_time) {
      take_clipboard(event.time);
    } else if (event.atom == atoms_.transfer_property &&
               job_->step == SaveStep::receiving_increments) {
      receive_increment();
    }
    return;
  }
  if (event.state != XCB_PROPERTY_DELETE) return;
  const auto transfer =
      std::find_if(transfers_.begin(), transfers_.end(), [&](const OutgoingTransfer& candidate) {
        return candidate.requestor == event.window && candidate.property == event.atom;
      });
  if (transfer != transfers_.end()) continue_transfer(transfer);
}

void ClipboardManager::on_selection_clear(const xcb_selection_clear_event_t& event) {
  if (event.selection == atoms_.clipboard) {
    log_step("lost CLIPBOARD to window 0x%x, dropping our copy", selection_owner(atoms_.clipboard));
    stored_.clear();
    owns_clipboard_ = false;
    clipboard_since_ = XCB_CURRENT_TIME;
  } else if (event.selection == atoms_.clipboard_manager) {
    log_step("another clipboard manager took CLIPBOARD_MANAGER over, exiting");
    manager_replaced_ = true;
  }
}

void ClipboardManager::start_pending_saves() {
  // A request may be answered at once, so keep going until one has to wait for the owner.
  while (!job_ && !pending_saves_.empty()) {
    const SaveRequest request = pending_saves_.front();
    pending_saves_.pop_front();
    begin_save(request);
  }
}

void ClipboardManager::begin_save(const SaveRequest& request) {
  log_step("saving CLIPBOARD for window 0x%x", request.requestor);
  const xcb_window_t owner = selection_owner(atoms_.clipboard);
  if (owner == XCB_WINDOW_NONE) {
    log_step("CLIPBOARD has no owner, nothing to save");
    answer_save(request, false);
    return;
  }
  if (owner == window_) {
    log_step("CLIPBOARD is already ours");
    answer_save(request, owns_clipboard_);
    return;
  }
  log_step("CLIPBOARD owner is window 0x%x", owner);
  job_.emplace();
  job_->request = request;
  const PropertyContents listed = read_property(request.requestor, request.property, false);
  if (listed.exists && listed.type == XCB_ATOM_ATOM && listed.format == 32) {
    const std::vector<xcb_atom_t> targets = atoms_from_bytes(listed.bytes);
    job_->wanted = wanted_text_targets(targets);
    log_step("requestor lists targets %s, saving %s", atom_list_text(targets).c_str(),
             atom_list_text(job_->wanted).c_str());
    if (job_->wanted.empty()) {
      fail_job();
      return;
    }
    request_next_target();
    return;
  }
  log_step("requestor lists no targets, asking the owner for TARGETS");
  convert_for_job(atoms_.targets);
}

void ClipboardManager::convert_for_job(xcb_atom_t target) {
  // A leftover from an abandoned conversion must not pass for the answer to this one.
  xcb_delete_property(connection_, window_, atoms_.transfer_property);
  xcb_convert_selection(connection_, window_, atoms_.clipboard, target, atoms_.transfer_property,
                        job_->request.time);
  xcb_flush(connection_);
  job_->step = SaveStep::waiting_for_notify;
  job_->current_target = target;
  job_->deadline = Clock::now() + kFetchStepTimeout;
  log_step("asking the CLIPBOARD owner for %s", atom_name(target));
}

void ClipboardManager::request_next_target() {
  if (job_->next_wanted < job_->wanted.size()) {
    convert_for_job(job_->wanted[job_->next_wanted++]);
  } else {
    finish_fetching();
  }
}

void ClipboardManager::on_selection_notify(const xcb_selection_notify_event_t& event) {
  if (event.requestor != window_ || event.selection != atoms_.clipboard || !job_ ||
      job_->step != SaveStep::waiting_for_notify || event.target != job_->current_target) {
    log_step("ignoring a SelectionNotify for %s we no longer wait for", atom_name(event.target));
    return;
  }
  if (event.property == XCB_ATOM_NONE) {
    log_step("the CLIPBOARD owner refused %s", atom_name(event.target));
    if (event.target == atoms_.targets) {
      job_->wanted = text_targets_in_preference_order();
      log_step("trying the text targets anyway: %s", atom_list_text(job_->wanted).c_str());
    }
    request_next_target();
    return;
  }
  PropertyContents contents = read_property(window_, event.property, true);
  if (!contents.exists) {
    log_step("the CLIPBOARD owner announced %s but left no property", atom_name(event.target));
    request_next_target();
    return;
  }
  if (contents.type == atoms_.incr) {
    // Reading with delete above was the signal for the owner to send the first chunk.
    std::uint32_t announced = 0;
    if (contents.bytes.size() >= sizeof announced) {
      std::memcpy(&announced, contents.bytes.data(), sizeof announced);
    }
    log_step("the CLIPBOARD owner sends %s incrementally, at least %u bytes",
             atom_name(event.target), announced);
    job_->step = SaveStep::receiving_increments;
    job_->increment_type = XCB_ATOM_NONE;
    job_->increment_bytes.clear();
    job_->increment_bytes.reserve(announced);
    job_->deadline = Clock::now() + kFetchStepTimeout;
    return;
  }
  on_target_received(contents.type, contents.format, std::move(contents.bytes));
}

void ClipboardManager::receive_increment() {
  PropertyContents chunk = read_property(window_, atoms_.transfer_property, true);
  if (!chunk.exists) return;
  job_->deadline = Clock::now() + kFetchStepTimeout;
  if (!chunk.bytes.empty()) {
    if (job_->increment_type == XCB_ATOM_NONE) job_->increment_type = chunk.type;
    job_->increment_bytes += chunk.bytes;
    log_step("received %zu bytes of %s (%zu so far)", chunk.bytes.size(),
             atom_name(job_->current_target), job_->increment_bytes.size());
    return;
  }
  log_step("incremental transfer of %s complete", atom_name(job_->current_target));
  const xcb_atom_t type = job_->increment_type != XCB_ATOM_NONE ? job_->increment_type : chunk.type;
  job_->step = SaveStep::waiting_for_notify;
  on_target_received(type, chunk.format, std::move(job_->increment_bytes));
}

void ClipboardManager::on_target_received(xcb_atom_t type, std::uint8_t format, std::string bytes) {
  if (job_->current_target == atoms_.targets) {
    const std::vector<xcb_atom_t> offered =
        format == 32 ? atoms_from_bytes(bytes) : std::vector<xcb_atom_t>{};
    job_->wanted = wanted_text_targets(offered);
    log_step("the CLIPBOARD owner offers %s; saving %s", atom_list_text(offered).c_str(),
             atom_list_text(job_->wanted).c_str());
  } else {
    log_step("fetched %s: %zu bytes of type %s", atom_name(job_->current_target), bytes.size(),
             atom_name(type));
    job_->fetched[job_->current_target] =
        StoredText{type, std::make_shared<const std::string>(std::move(bytes))};
  }
  request_next_target();
}

void ClipboardManager::finish_fetching() {
  if (job_->fetched.empty()) {
    log_step("no text could be fetched from the CLIPBOARD owner");
    fail_job();
    return;
  }
  job_->step = SaveStep::waiting_for_time;
  job_->current_target = XCB_ATOM_NONE;
  job_->deadline = Clock::now() + kFetchStepTimeout;
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atoms_.time_property,
                      XCB_ATOM_INTEGER, 32, 0, nullptr);
  xcb_flush(connection_);
}

void ClipboardManager::take_clipboard(xcb_timestamp_t time) {
  xcb_set_selection_owner(connection_, window_, atoms_.clipboard, time);
  const xcb_window_t owner = selection_owner(atoms_.clipboard);
  if (owner != window_) {
    log_step("could not take CLIPBOARD, window 0x%x owns it", owner);
    fail_job();
    return;
  }
  stored_ = std::move(job_->fetched);
  owns_clipboard_ = true;
  clipboard_since_ = time;
  std::string kept;
  for (const auto& [target, text] : stored_) {
    if (!kept.empty()) kept += ", ";
    kept += std::string(atom_name(target)) + " (" + std::to_string(text.bytes->size()) + " bytes)";
  }
  log_step("took CLIPBOARD at server time %u, keeping %s", time, kept.c_str());
  const SaveRequest request = job_->request;
  job_.reset();
  answer_save(request, true);
  start_pending_saves();
}

void ClipboardManager::fail_job() {
  const SaveRequest request = job_->request;
  job_.reset();
  answer_save(request, false);
  start_pending_saves();
}

void ClipboardManager::answer_save(const SaveRequest& request, bool success) {
  // SAVE_TARGETS only has a side effect; an empty NULL property says it succeeded.
  if (success)
    write_property(request.requestor, request.property, atoms_.null_type, 32, 0, nullptr);
  send_selection_notify(request.requestor, atoms_.clipboard_manager, atoms_.save_targets,
                        success ? request.property : kNoAtom, request.time);
  log_step("answered SAVE_TARGETS of window 0x%x: %s", request.requestor,
           success ? "saved" : "failed");
}

}  // namespace

int main() {
  ClipboardManager manager;
  const int status = manager.start();
  if (status != 0) return status;
  return manager.run();
}
