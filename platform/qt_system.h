#pragma once

#include <map>
#include <memory>

#include "platform/platform.h"

class QWidget;

namespace namvoro::platform {

// The handle by which the program names a top-level window. The native window id is not
// used: Qt may replace a window's native window (it does so on the first show of a window
// whose id was taken early), while the widget stays.
HWND WindowHandleOf(const QWidget* widget);

// The window system through Qt; its twips are those of ScreenTwipsPerPixel() (qt_services.h).
class QtWindowing final : public Windowing {
 public:
  int SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                   unsigned flags) override;
  HWND GetDesktopWindow() override;
  double ScreenWidth() override;
  double ScreenHeight() override;
  TwipsArea WorkArea(HWND hwnd) override;
  bool CanPlaceWindows() override;
};

// The desktop's default handlers, through Qt.
class QtShell final : public Shell {
 public:
  std::intptr_t ShellExecuteA(HWND owner, const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              int show_cmd) override;
};

// The system queries, through POSIX.
class QtSystem final : public System {
 public:
  int GetVersionExA(OSVERSIONINFOA* info) override;
  std::string AppPath() override;
  Date Today() override;
};

// The settings store as INI files below the user's configuration folder:
// <application>/<section>.ini, keys in its general group. A file is read once and kept; it is
// read again only when it changed on disk (another file in its place, another size or
// time), so a large file costs one reading, not one a value. A write takes the file's lock,
// changes what is stored now and puts the whole file in place at once: a program that ends
// or a disk that runs full midway leaves the old file.
class QtSettingsStore final : public SettingsStore {
 public:
  QtSettingsStore();
  ~QtSettingsStore() override;
  QtSettingsStore(const QtSettingsStore&) = delete;
  QtSettingsStore& operator=(const QtSettingsStore&) = delete;

  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& default_value) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
  void ChangeSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& default_value,
                     const std::function<std::string(const std::string&)>& change) override;
  std::optional<PlatformError> ReadFailure(const std::string& app,
                                           const std::string& section) override;

  // How many times a settings file was read from the disk.
  int FileReads() const { return file_reads_; }

 private:
  struct StoredFile;
  // The file's values as they are on the disk now, read again only if it changed.
  StoredFile& Current(const std::string& file);

  std::map<std::string, std::unique_ptr<StoredFile>> files_;
  int file_reads_ = 0;
};

}  // namespace namvoro::platform
