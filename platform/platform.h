// The services the program takes from its surroundings: file system, clipboard, message
// boxes, sound, the event loop, dropped data. Modules and forms reach them only through
// Current(); the program installs the real implementations once at start, tests install
// fakes through the same Install().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace namvoro::platform {

// The character that separates the parts of a path on this platform.
inline constexpr char kPathSeparator = '/';
// The platform's name as the program tells it to the maker.
inline constexpr const char* kPlatformName = "Linux";

// File attribute bits as the program reads them.
enum Attribute : int {
  kReadOnly = 1,
  kHidden = 2,
  kSystem = 4,
  kDirectory = 16,
  kArchive = 32,
};

// Error numbers the program tells apart.
enum ErrorNumber : int {
  kErrFileNotFound = 53,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrOther = 5,
};

// A failed platform call: which path, which error class and a German reason for the user.
class PlatformError : public std::runtime_error {
 public:
  PlatformError(int number, std::string path, std::string reason)
      : std::runtime_error(reason),
        number_(number),
        path_(std::move(path)),
        reason_(std::move(reason)) {}
  int Number() const { return number_; }
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  int number_;
  std::string path_;
  std::string reason_;
};

// Raised by DoEvents() when the user asked the running work to stop at its next yield.
class WorkStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "work stopped"; }
};

// Identity of a directory, so that a walk can tell a directory it is already inside.
struct DirId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const DirId&, const DirId&) = default;
};

// One directory's listing read as a whole, with every entry's attributes, so that it can be
// read on another thread while the walk goes on with the listings before it.
struct Listing {
  // Set when the listing failed: it could not be opened (`opened` false, no entries), or
  // reading it failed after the entries it holds.
  std::optional<PlatformError> failure;
  bool opened = false;
  DirId id;
  std::string names;                // the entry names one after another, as stored on disk
  std::vector<std::uint32_t> ends;  // where each name ends in `names`
  std::vector<int> attrs;           // each entry's attributes; -1 where reading them failed
  std::vector<std::pair<std::size_t, PlatformError>> entry_failures;  // by entry index

  std::size_t size() const { return ends.size(); }
  std::string_view Name(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(names).substr(begin, ends[i] - begin);
  }
  void Add(std::string_view name, int attr) {
    names.append(name);
    ends.push_back(static_cast<std::uint32_t>(names.size()));
    attrs.push_back(attr);
  }
};

// Reads the whole listing of a directory (its path ending in the separator). It may run on
// any thread, several at once, and outlive the file system that handed it out.
using ListingFunction = std::function<Listing(const std::string& path)>;

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Attributes of a path (links followed); throws PlatformError.
  virtual int GetAttr(const std::string& path) = 0;
  // Starts listing the directory `path` (ending in the separator), ending any listing that
  // was still open, and returns the first entry name matching `mask`, or "" when there is
  // none. Names are the bytes the file system stores, text or not. Throws PlatformError when
  // the directory cannot be listed. A returned name stays valid until the next call.
  virtual const std::string& Dir(const std::string& path, int mask) = 0;
  // Next entry name of the current listing, "" at its end.
  virtual const std::string& Dir() = 0;
  // Identity of the directory of the current listing.
  virtual DirId ListedDirId() = 0;
  // Attributes of the entry last returned by Dir(), whose full path is `full_path`; uses the
  // type the listing already gave where it gave one. Throws PlatformError.
  virtual int EntryAttr(const std::string& full_path) = 0;
  // Whole listings for reading ahead on other threads; null where the file system can only
  // be listed on the window's thread, through Dir() and EntryAttr().
  virtual ListingFunction ConcurrentLister() { return nullptr; }
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void Clear() = 0;
  // A buffer of `size` bytes for plain text (UTF-8) that SetText() then puts on the
  // clipboard: a list of a million names is written once, straight where it goes. The
  // clipboard stays as it is until SetText().
  virtual char* PrepareText(std::size_t size) = 0;
  // Puts the text prepared last on the clipboard.
  virtual void SetText() = 0;
};

enum class MsgIcon { kNone, kInformation };

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // An OK-only message box. A single carriage return in `text` separates lines.
  virtual void Show(const std::string& text, MsgIcon icon, const std::string& title) = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Dispatches all pending window events, then returns.
  virtual void ProcessPendingEvents() = 0;
  virtual void Beep() = 0;
};

// The data object of a drop.
class DataObject {
 public:
  virtual ~DataObject() = default;
  virtual bool GetFormat(int format) const = 0;
  virtual int FilesCount() const = 0;
  // Full path of the file with 1-based position `i`.
  virtual std::string Files(int i) const = 0;
};

// The clipboard format of the shell's list of dropped file-system objects.
inline constexpr int kFormatFileList = 15;

// The per-user settings store: texts addressed by application, section and key.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or `default_value` when the key holds none.
  virtual std::string GetSetting(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& default_value) = 0;
  // Throws PlatformError when the value cannot be written.
  virtual void SaveSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) = 0;
};

using HWND = std::uintptr_t;
inline constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
inline constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);
inline constexpr unsigned SWP_NOSIZE = 1;
inline constexpr unsigned SWP_NOMOVE = 2;

// The platform's version record; its size field holds 148.
struct OSVERSIONINFOA {
  std::uint32_t dwOSVersionInfoSize;
  std::uint32_t dwMajorVersion;
  std::uint32_t dwMinorVersion;
  std::uint32_t dwBuildNumber;
  std::uint32_t dwPlatformId;
  char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

// A part of the screen, in twips.
struct TwipsArea {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Window system, shell and system queries.
class System {
 public:
  virtual ~System() = default;
  // Changes the stacking of the window `hwnd`; the result is non-zero on success.
  virtual int SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                           unsigned flags) = 0;
  virtual HWND GetDesktopWindow() = 0;
  // Asks the desktop to open `file` with `operation`; the result is greater than 32 on
  // success.
  virtual std::intptr_t ShellExecuteA(HWND owner, const std::string& operation,
                                      const std::string& file, const std::string& parameters,
                                      const std::string& directory, int show_cmd) = 0;
  // Fills the version record; non-zero on success.
  virtual int GetVersionExA(OSVERSIONINFOA* info) = 0;
  // Full path of the running program file, links resolved.
  virtual std::string AppPath() = 0;
  // Size of the primary screen in twips.
  virtual double ScreenWidth() = 0;
  virtual double ScreenHeight() = 0;
  virtual double TwipsPerPixel() = 0;
  // The part of the screen that shows the window `hwnd` in which windows may lie: the screen
  // less the desktop's panels.
  virtual TwipsArea WorkArea(HWND hwnd) = 0;
  // Whether the window system lets a program place its windows and keep one above the
  // others; a Wayland compositor does neither.
  virtual bool CanPlaceWindows() = 0;
  virtual Date Today() = 0;
};

// A window as the modules see it: position and size in twips, and its native handle.
class Window {
 public:
  virtual ~Window() = default;
  virtual double Left() = 0;
  virtual double Top() = 0;
  virtual double Width() = 0;
  virtual double Height() = 0;
  virtual void SetLeft(double twips) = 0;
  virtual void SetTop(double twips) = 0;
  virtual HWND hWnd() = 0;
};

// The options dialog as the modules see it: a window with an indexed set of option buttons.
class OptionDialog : public virtual Window {
 public:
  // Whether button `index` (0 to 13) is selected.
  virtual bool OptValue(int index) = 0;
  // Selects or clears button `index`; selecting raises its click at once.
  virtual void SetOptValue(int index, bool value) = 0;
  // Shows choice `index` (see options/choices.h) as on or off, without a click.
  virtual void SetChoiceValue(int index, bool value) = 0;
};

// The program's windows, reached by the modules as program-wide objects. A dialog is
// created on its first touch.
struct Forms {
  std::function<Window*()> main_form;
  std::function<OptionDialog*()> option_form;
};

struct Services {
  FileSystem* files = nullptr;
  Clipboard* clipboard = nullptr;
  MessageBox* messages = nullptr;
  EventLoop* events = nullptr;
  SettingsStore* settings = nullptr;
  System* system = nullptr;
  Forms forms;
};

// Installs the services the program uses from now on. Every service must be set; the forms
// where the program has them.
void Install(const Services& services);
const Services& Current();

// Yields to the event loop; throws WorkStopped when RequestStop() was called since the last
// ClearStop().
void DoEvents();
void RequestStop();
void ClearStop();
bool StopRequested();

// Gives the memory that the program has freed back to the system now, rather than keeping
// it for later use.
void ReturnFreeMemory();

}  // namespace namvoro::platform
