#include "platform/gio_places.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/platform.h"

namespace namvoro::platform {
namespace {

// GIO's calls that this file makes, declared from GIO's documentation; GFile, GFileInfo,
// GCancellable and GError are opaque here.
struct Gio {
  void* (*file_new_for_uri)(const char* uri);
  void* (*file_new_for_path)(const char* path);
  char* (*file_get_path)(void* file);
  char* (*file_get_parse_name)(void* file);
  int (*file_is_native)(void* file);
  int (*file_has_uri_scheme)(void* file, const char* scheme);
  void* (*file_query_info)(void* file, const char* attributes, int flags, void* cancellable,
                           void** error);
  const char* (*file_info_get_attribute_string)(void* info, const char* attribute);
  const char* (*file_info_get_attribute_byte_string)(void* info, const char* attribute);
  void (*object_unref)(void* object);
  void (*free)(void* memory);
  void (*error_free)(void* error);
};

constexpr int kQueryInfoNone = 0;  // G_FILE_QUERY_INFO_NONE: links followed

// GIO, loaded once and never unloaded; nullptr where it is missing.
const Gio* LoadedGio() {
  static const Gio* const gio = []() -> const Gio* {
    void* lib = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return nullptr;
    static Gio calls;
    bool all = true;
    const auto find = [&](auto& call, const char* name) {
      void* symbol = dlsym(lib, name);
      all = all && symbol != nullptr;
      call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(symbol);
    };
    find(calls.file_new_for_uri, "g_file_new_for_uri");
    find(calls.file_new_for_path, "g_file_new_for_path");
    find(calls.file_get_path, "g_file_get_path");
    find(calls.file_get_parse_name, "g_file_get_parse_name");
    find(calls.file_is_native, "g_file_is_native");
    find(calls.file_has_uri_scheme, "g_file_has_uri_scheme");
    find(calls.file_query_info, "g_file_query_info");
    find(calls.file_info_get_attribute_string, "g_file_info_get_attribute_string");
    find(calls.file_info_get_attribute_byte_string, "g_file_info_get_attribute_byte_string");
    find(calls.object_unref, "g_object_unref");
    find(calls.free, "g_free");
    find(calls.error_free, "g_error_free");
    return all ? &calls : nullptr;
  }();
  return gio;
}

// A GIO object, or a text GIO allocated, given back as the scope ends.
class Owned {
 public:
  Owned(const Gio& gio, void* object, bool is_text) : gio_(gio), object_(object), text_(is_text) {}
  ~Owned() {
    if (object_ == nullptr) return;
    if (text_) {
      gio_.free(object_);
    } else {
      gio_.object_unref(object_);
    }
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  void* get() const { return object_; }
  const char* text() const { return static_cast<const char*>(object_); }

 private:
  const Gio& gio_;
  void* object_;
  bool text_;
};

Owned File(const Gio& gio, void* file) {
  return Owned(gio, file, false);
}
Owned Text(const Gio& gio, char* text) {
  return Owned(gio, text, true);
}

// The local path of `file` and how it is shown: GIO's parse name, which for a place of GVfs
// is its URL with the path inside it unescaped, for a local file its path.
std::optional<Place> LocalPlace(const Gio& gio, void* file) {
  const Owned path = Text(gio, gio.file_get_path(file));
  if (path.get() == nullptr) return std::nullopt;
  if (gio.file_is_native(file) != 0) return Place{path.text(), path.text()};
  // GIO keeps what it knew of a share that has since been unmounted: its path then names
  // nothing.
  struct stat status {};
  if (::stat(path.text(), &status) != 0) return std::nullopt;
  const Owned shown = Text(gio, gio.file_get_parse_name(file));
  if (shown.get() == nullptr) return std::nullopt;
  return Place{path.text(), shown.text()};
}

std::optional<Place> ResolveNow(const Gio& gio, const std::string& uri) {
  const Owned file = File(gio, gio.file_new_for_uri(uri.c_str()));
  // A web address beside the files is no place of the desktop: GVfs would mount its server.
  if (gio.file_has_uri_scheme(file.get(), "http") != 0 ||
      gio.file_has_uri_scheme(file.get(), "https") != 0) {
    return std::nullopt;
  }
  // A mounted share has a path in GVfs's local view without asking the share itself.
  if (std::optional<Place> place = LocalPlace(gio, file.get())) return place;
  // An item of the trash or of "Recent" stands for a file elsewhere: its target; a trashed
  // file is shown where it was. Nothing else is asked for: a share or a web address would be
  // asked over the network.
  if (gio.file_has_uri_scheme(file.get(), "trash") == 0 &&
      gio.file_has_uri_scheme(file.get(), "recent") == 0) {
    return std::nullopt;
  }
  void* error = nullptr;
  const Owned info =
      File(gio, gio.file_query_info(file.get(), "standard::target-uri,trash::orig-path",
                                    kQueryInfoNone, nullptr, &error));
  if (error != nullptr) gio.error_free(error);
  if (info.get() == nullptr) return std::nullopt;
  const char* target = gio.file_info_get_attribute_string(info.get(), "standard::target-uri");
  if (target == nullptr) return std::nullopt;
  const Owned target_file = File(gio, gio.file_new_for_uri(target));
  std::optional<Place> place = LocalPlace(gio, target_file.get());
  if (!place) return std::nullopt;
  if (const char* original =
          gio.file_info_get_attribute_byte_string(info.get(), "trash::orig-path")) {
    place->shown = original;
  }
  return place;
}

std::optional<std::string> ShownNow(const Gio& gio, const std::string& path) {
  const Owned file = File(gio, gio.file_new_for_path(path.c_str()));
  // Without GVfs, or for a path GVfs does not know, GIO gives a plain local file.
  if (gio.file_is_native(file.get()) != 0) return std::nullopt;
  const Owned shown = Text(gio, gio.file_get_parse_name(file.get()));
  if (shown.get() == nullptr) return std::nullopt;
  return std::string(shown.text());
}

// How long a drop waits for GVfs's answer about one item. Its daemons answer from what they
// know in milliseconds; one that hangs must not hang the window.
constexpr std::chrono::seconds kAnswerTime{5};

}  // namespace

// A call to GIO on a thread of its own, shared with the thread so that it may outlive a
// caller that stopped waiting.
struct GioPlaces::Call {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
};

std::string UserRuntimeDir() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  return dir != nullptr ? dir : "";
}

GioPlaces::GioPlaces(const std::string& runtime_dir) {
  if (!runtime_dir.empty() && runtime_dir.front() == '/') {
    fuse_folder_ = runtime_dir;
    if (fuse_folder_.back() != '/') fuse_folder_ += '/';
    fuse_folder_ += "gvfs/";
  }
}

GioPlaces::~GioPlaces() = default;

template <typename Answer, typename Work>
std::optional<Answer> GioPlaces::WithinTime(Work work) {
  if (unanswered_) {
    const std::lock_guard lock(unanswered_->mutex);
    if (!unanswered_->done) return std::nullopt;
  }
  unanswered_.reset();
  const Gio* gio = LoadedGio();
  if (gio == nullptr) return std::nullopt;
  struct Shared : Call {
    std::optional<Answer> answer;
  };
  auto shared = std::make_shared<Shared>();
  try {
    Current()
        .threads
        ->Start([shared, gio, work = std::move(work)] {
          std::optional<Answer> answer;
          try {
            answer = work(*gio);
          } catch (const std::exception&) {
          }
          const std::lock_guard lock(shared->mutex);
          shared->answer = std::move(answer);
          shared->done = true;
          shared->answered.notify_all();
        })
        .detach();
  } catch (const std::exception&) {
    return std::nullopt;  // no thread to wait with: the item has no local path
  }
  std::unique_lock lock(shared->mutex);
  if (!shared->answered.wait_for(lock, kAnswerTime, [&] { return shared->done; })) {
    unanswered_ = shared;
    return std::nullopt;
  }
  return std::move(shared->answer);
}

std::optional<Place> GioPlaces::Resolve(const std::string& uri) {
  return WithinTime<Place>([uri](const Gio& gio) { return ResolveNow(gio, uri); });
}

std::optional<std::string> GioPlaces::Shown(const std::string& path) {
  if (fuse_folder_.empty() || !path.starts_with(fuse_folder_)) return std::nullopt;
  return WithinTime<std::string>([path](const Gio& gio) { return ShownNow(gio, path); });
}

}  // namespace namvoro::platform
