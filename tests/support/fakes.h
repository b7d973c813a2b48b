// Stand-ins for the platform services: a scripted file system and recorders for the rest.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace namvoro::testing {

// A file system made of named nodes. Listings yield children in the order they were added.
// Any node can be told to fail its attribute read or its listing with an error number.
class FakeFileSystem final : public platform::FileSystem {
 public:
  // Paths are full paths without a trailing separator; the parent must exist (the root
  // "/" always does).
  void AddDir(const std::string& path);
  void AddFile(const std::string& path);
  // Adds an entry that reads as a directory and lists as the directory `target`, as a link
  // to it would.
  void AddDirLink(const std::string& path, const std::string& target);
  // A failure is the program's error class `number` with the system's reason for `err`, the
  // errno value a real file system would give; without one, the usual errno of the class.
  void FailAttr(const std::string& path, int number, int err = 0) {
    nodes_.at(path).attr_error = {number, err};
  }
  void FailListing(const std::string& path, int number, int err = 0) {
    nodes_.at(path).list_error = {number, err};
  }
  // The directory opens and yields its children, then reading it further fails.
  void FailReading(const std::string& path, int number, int err = 0) {
    nodes_.at(path).read_error = {number, err};
  }
  // The size and date the node's details read as (0 and 0 until set), or that they cannot be
  // read.
  void SetDetails(const std::string& path, std::int64_t size, std::int64_t modified) {
    nodes_.at(path).size = size;
    nodes_.at(path).modified = modified;
  }
  void FailDetails(const std::string& path) { nodes_.at(path).details_fail = true; }
  // Deletes a node; listings that already hold its name still yield it.
  void Remove(const std::string& path) { nodes_.erase(path); }
  // Called before each attribute read of a listed entry, with its full path.
  std::function<void(const std::string&)> before_entry_attr;

  std::vector<std::string> listed;  // every directory listed one at a time, in order

  // Makes the file system one that is read ahead on other threads, each listing taking
  // `delay`, as a cold disk or a network share does. The tree must not change while reads
  // may run. A listing of a directory in `hanging` waits until Release().
  void ListSlowly(std::chrono::milliseconds delay, std::set<std::string> hanging = {});
  void Release();
  // The most listings that were being read at the same time.
  int MostReadsAtOnce() const { return most_reads_at_once_; }
  ~FakeFileSystem() override;

  int GetAttr(const std::string& path) override;
  const std::string& Dir(const std::string& path, int mask) override;
  const std::string& Dir() override;
  platform::DirId ListedDirId() override;
  int EntryAttr(const std::string& full_path) override;
  platform::EntryDetails Details(const std::string& path) override;
  platform::ListingFunction ConcurrentLister() override;

 private:
  platform::Listing SlowListing(const std::string& path, bool with_details);

  struct Failure {
    int number = 0;  // none
    int err = 0;
  };
  struct Node {
    bool directory = false;
    std::string target;  // the directory a link stands for; itself otherwise
    std::vector<std::string> children;
    Failure attr_error;
    Failure list_error;
    std::uint64_t inode = 0;
    Failure read_error;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    bool details_fail = false;
  };
  void Add(const std::string& path, Node node);
  const Node& Find(const std::string& path) const;
  const Node& Resolve(const std::string& path) const;

  std::map<std::string, Node> nodes_{{"/", Node{true, "/", {}, {}, {}, 1, {}}}};
  std::uint64_t next_inode_ = 2;
  const Node* listing_ = nullptr;
  std::size_t next_child_ = 0;
  platform::DirId listed_id_;
  std::string name_;

  std::chrono::milliseconds delay_{0};
  std::set<std::string> hanging_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::condition_variable idle_;
  bool released_flag_ = false;
  int reads_now_ = 0;
  std::atomic<int> most_reads_at_once_ = 0;
};

class RecordingClipboard final : public platform::Clipboard {
 public:
  void Clear() override { operations.push_back("clear"); }
  std::unique_ptr<platform::TextBuffer> NewText() override {
    return std::make_unique<platform::HeapTextBuffer>();
  }
  void SetText(std::unique_ptr<platform::TextBuffer> memory, std::size_t size,
               const std::string& html_text) override {
    operations.push_back("set");
    html = html_text;
    text.assign(memory->Data(), size);
    texts.push_back(text);
  }
  std::vector<std::string> operations;
  std::string text;
  std::vector<std::string> texts;  // every text set, in order
  std::string html;
};

struct Message {
  std::string text;
  platform::MsgIcon icon;
  std::string title;
};

class RecordingMessageBox final : public platform::MessageBox {
 public:
  void Show(const std::string& text, platform::MsgIcon icon, const std::string& title) override {
    shown.push_back({text, icon, title});
    if (on_show) on_show();
  }
  std::vector<Message> shown;
  std::function<void()> on_show;
};

class RecordingSound final : public platform::Sound {
 public:
  void Beep() override { ++beeps; }
  int beeps = 0;
};

class RecordingEventLoop final : public platform::EventLoop {
 public:
  void ProcessPendingEvents() override {
    ++yields;
    if (on_yield) on_yield();
  }
  int yields = 0;
  std::function<void()> on_yield;
};

class FakeDataObject final : public platform::DataObject {
 public:
  FakeDataObject(bool file_list, std::vector<std::string> paths)
      : file_list_(file_list), paths_(std::move(paths)) {}
  bool GetFormat(int format) const override {
    return format == platform::kFormatFileList && file_list_;
  }
  int FilesCount() const override { return static_cast<int>(paths_.size()); }
  std::string Files(int i) const override { return paths_.at(static_cast<std::size_t>(i - 1)); }

 private:
  bool file_list_;
  std::vector<std::string> paths_;
};

// Settings in memory, addressed as the real store addresses them.
class MemorySettings final : public platform::SettingsStore {
 public:
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& default_value) override {
    const auto it = values.find(app + "|" + section + "|" + key);
    return it == values.end() ? default_value : it->second;
  }
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override {
    if (fail_saves) throw platform::PlatformError(platform::kErrOther, key, "Schreibfehler");
    values[app + "|" + section + "|" + key] = value;
    ++saves;
  }
  // "application|section|key" -> text
  std::map<std::string, std::string> values;
  int saves = 0;
  bool fail_saves = false;
};

// A recording stand-in for the window system, with a screen of 1024 by 768 pixels of 15 twips.
class FakeWindowing final : public platform::Windowing {
 public:
  struct WindowPosCall {
    platform::HWND hwnd;
    platform::HWND insert_after;
    int x, y, cx, cy;
    unsigned flags;
  };
  int SetWindowPos(platform::HWND hwnd, platform::HWND insert_after, int x, int y, int cx, int cy,
                   unsigned flags) override {
    window_pos_calls.push_back({hwnd, insert_after, x, y, cx, cy, flags});
    if (on_window_pos) on_window_pos();
    return 1;
  }
  platform::HWND GetDesktopWindow() override { return kDesktop; }
  double ScreenWidth() override { return screen_width; }
  double ScreenHeight() override { return screen_height; }
  // The whole screen unless a test sets a work area.
  platform::TwipsArea WorkArea(platform::HWND /*hwnd*/) override {
    return work_area.width > 0 ? work_area : platform::TwipsArea{0, 0, screen_width, screen_height};
  }
  bool CanPlaceWindows() override { return can_place_windows; }

  static constexpr platform::HWND kDesktop = 0xDE5C;
  std::vector<WindowPosCall> window_pos_calls;
  std::function<void()> on_window_pos;
  double screen_width = 1024 * 15.0;
  double screen_height = 768 * 15.0;
  platform::TwipsArea work_area;
  bool can_place_windows = true;
};

// Records what the desktop is asked to open.
class FakeShell final : public platform::Shell {
 public:
  struct Call {
    platform::HWND owner;
    std::string operation, file, parameters, directory;
    int show_cmd;
  };
  std::intptr_t ShellExecuteA(platform::HWND owner, const std::string& operation,
                              const std::string& file, const std::string& parameters,
                              const std::string& directory, int show_cmd) override {
    calls.push_back({owner, operation, file, parameters, directory, show_cmd});
    return result;
  }
  std::vector<Call> calls;
  std::intptr_t result = 42;  // what the desktop answers: above 32 when it opened the target
};

// The system queries, answered as a test sets them.
class FakeSystem final : public platform::System {
 public:
  int GetVersionExA(platform::OSVERSIONINFOA* info) override {
    if (!version_ok) return 0;
    info->dwMajorVersion = version.dwMajorVersion;
    info->dwMinorVersion = version.dwMinorVersion;
    info->dwBuildNumber = version.dwBuildNumber;
    info->dwPlatformId = version.dwPlatformId;
    return 1;
  }
  std::string AppPath() override { return app_path; }
  platform::Date Today() override { return today; }

  platform::OSVERSIONINFOA version{148, 6, 1, 7601, 2, {}};
  bool version_ok = true;
  std::string app_path = "/opt/namvoro/namvoro";
  platform::Date today{2026, 12, 12};
};

// A clock that stands still until the test moves it on.
class FakeClock final : public platform::Clock {
 public:
  TimePoint Now() override { return now_; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  TimePoint now_{};
};

// A window that keeps its position in twips.
class FakeWindow : public virtual platform::Window {
 public:
  double Left() override { return left; }
  double Top() override { return top; }
  double Width() override { return width; }
  double Height() override { return height; }
  void SetLeft(double twips) override {
    left = twips;
    moves.push_back("left");
  }
  void SetTop(double twips) override {
    top = twips;
    moves.push_back("top");
  }
  platform::HWND hWnd() override { return hwnd; }
  double left = 0, top = 0, width = 915, height = 2670;
  platform::HWND hwnd = 0x1000;
  std::vector<std::string> moves;
};

// The desktop's virtual places as a table: the URIs that have a local path, and the local
// paths that are shown as another location.
class FakePlaces final : public platform::Places {
 public:
  std::optional<platform::Place> Resolve(const std::string& uri) override;
  std::optional<std::string> Shown(const std::string& path) override;

  std::map<std::string, platform::Place> uris;
  std::map<std::string, std::string> shown_paths;
};

// All fakes, installed for as long as the object lives.
struct FakePlatform {
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // Lets `other` stand in for the scripted file system (a real one, say); nullptr brings
  // the scripted one back.
  void UseFiles(platform::FileSystem* other);
  // Lets `other` stand in for the settings in memory (the real store, say).
  void UseSettings(platform::SettingsStore* other);
  // Gives the modules the program's windows, or stand-ins for them.
  void UseForms(platform::Forms forms);

  FakeFileSystem files;
  RecordingClipboard clipboard;
  RecordingMessageBox messages;
  RecordingSound sound;
  RecordingEventLoop events;
  MemorySettings settings;
  FakeWindowing windowing;
  FakeShell shell;
  FakeSystem system;
  FakeClock clock;
  FakePlaces places;

 private:
  platform::Services previous_;
};

}  // namespace namvoro::testing
