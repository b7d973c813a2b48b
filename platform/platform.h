// The services the program takes from its surroundings: file system, clipboard, message
// boxes, sound, the event loop, dropped data. Modules and forms reach them only through
// Current(); the program installs the real implementations once at start, tests install
// fakes through the same Install().
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace namvoro::platform {

// The character that separates the parts of a path on this platform.
inline constexpr char kPathSeparator = '/';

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
      : std::runtime_error(reason), number_(number), path_(std::move(path)),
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

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Attributes of a path (links followed); throws PlatformError.
  virtual int GetAttr(const std::string& path) = 0;
  // Starts listing the directory `path` (ending in the separator), ending any listing that
  // was still open, and returns the first entry name matching `mask`, or "" when there is
  // none. Throws PlatformError when the directory cannot be listed.
  virtual std::string Dir(const std::string& path, int mask) = 0;
  // Next entry name of the current listing, "" at its end.
  virtual std::string Dir() = 0;
  // Identity of the directory of the current listing.
  virtual DirId ListedDirId() = 0;
  // Attributes of the entry last returned by Dir(), whose full path is `full_path`; uses the
  // type the listing already gave where it gave one. Throws PlatformError.
  virtual int EntryAttr(const std::string& full_path) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void Clear() = 0;
  virtual void SetText(const std::string& text) = 0;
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

struct Services {
  FileSystem* files = nullptr;
  Clipboard* clipboard = nullptr;
  MessageBox* messages = nullptr;
  EventLoop* events = nullptr;
};

// Installs the services the program uses from now on. Every member must be set.
void Install(const Services& services);
const Services& Current();

// Yields to the event loop; throws WorkStopped when RequestStop() was called since the last
// ClearStop().
void DoEvents();
void RequestStop();
void ClearStop();
bool StopRequested();

}  // namespace namvoro::platform
