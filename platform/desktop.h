// What the program shows and tells the user, and what the desktop hands it: clipboard,
// message boxes, sound, the event loop, dropped data, the settings store.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/text_buffer.h"

namespace namvoro::platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void Clear() = 0;
  // Memory for a text that SetText() then puts on the clipboard as it stands: a list of a
  // million names is written once, straight where it goes.
  virtual std::unique_ptr<TextBuffer> NewText() = 0;
  // Puts the first `size` bytes of `text`, plain text in UTF-8, on the clipboard, and with
  // it `html`, the same as HTML, unless that is empty. The clipboard stays as it is until
  // then.
  virtual void SetText(std::unique_ptr<TextBuffer> text, std::size_t size,
                       const std::string& html) = 0;
};

enum class MsgIcon { kNone, kInformation };

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // An OK-only message box. A single carriage return in `text` separates lines.
  virtual void Show(const std::string& text, MsgIcon icon, const std::string& title) = 0;
};

class Sound {
 public:
  virtual ~Sound() = default;
  virtual void Beep() = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Dispatches all pending window events, then returns.
  virtual void ProcessPendingEvents() = 0;
};

// The data object of a drop.
class DataObject {
 public:
  virtual ~DataObject() = default;
  virtual bool GetFormat(int format) const = 0;
  virtual int FilesCount() const = 0;
  // Full path of the file with 1-based position `i`.
  virtual std::string Files(int i) const = 0;
  // The dropped items that are no local files (the trash, a network share), as the drag
  // source named them; they are not in the file list.
  virtual std::vector<std::string> Elsewhere() const { return {}; }
};

// The clipboard format of the shell's list of dropped file-system objects.
inline constexpr int kFormatFileList = 15;

// Files and folders named by full path, as on the command line: a file list like a drop's.
class NamedFiles final : public DataObject {
 public:
  explicit NamedFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  bool GetFormat(int format) const override { return format == kFormatFileList; }
  int FilesCount() const override { return static_cast<int>(paths_.size()); }
  std::string Files(int i) const override { return paths_.at(static_cast<std::size_t>(i - 1)); }

 private:
  std::vector<std::string> paths_;
};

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
  // Stores what `change` makes of the text stored now (or of `default_value`), so that a
  // value that another program stored since this one read is changed, not replaced. Throws
  // PlatformError when the value cannot be written.
  virtual void ChangeSetting(const std::string& app, const std::string& section,
                             const std::string& key, const std::string& default_value,
                             const std::function<std::string(const std::string&)>& change) {
    SaveSetting(app, section, key, change(GetSetting(app, section, key, default_value)));
  }
  // Why the settings could not be read at the last try, when they could not; the reads
  // then gave their defaults. Settings that do not exist yet are no failure.
  virtual std::optional<PlatformError> ReadFailure(const std::string& /*app*/,
                                                   const std::string& /*section*/) {
    return std::nullopt;
  }
};

}  // namespace namvoro::platform
