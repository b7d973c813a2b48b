// A real X desktop for the end-to-end tests: an Xvfb server with a window manager, the
// program under test started in it, and the X tools that act as the user does (xdotool),
// read the clipboard (xclip) and the window state (xprop).
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace namvoro::e2e {

using testing::WaitFor;

// The X server with its window manager, for the whole test program.
class Desktop {
 public:
  // Starts Xvfb (with -noreset, so that the server outlives its last client) and openbox.
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  const QString& Display() const { return display_; }
  // The environment for a process on this desktop.
  QProcessEnvironment Environment() const;

  // Runs an X tool to its end; returns its standard output.
  QByteArray Run(const QString& program, const QStringList& args, int* exit_code = nullptr) const;
  // Visible windows whose title matches `regex`, as xdotool ids.
  QStringList Windows(const QString& regex) const;
  // The first visible window whose title matches `regex`, once there is one and the window
  // manager has framed it; "" after the time is up.
  QString WaitForWindow(const QString& regex) const;
  // Waits until the window manager has framed `window`: the window is mapped, its frame's
  // extents are set and two looks in a row find its frame at the same place. False when that
  // does not come in time.
  bool WaitForFrame(const QString& window) const;
  // Moves the frame of `window` to `corner` on the screen, as the user can; false when the
  // window manager has not put it there in time.
  bool MoveWindow(const QString& window, QPoint corner) const;
  // Size of the window's client area in pixels.
  QSize ClientSize(const QString& window) const;
  // Clicks with the left button at (x, y) pixels inside `window`.
  void Click(const QString& window, int x, int y) const;
  // Makes `window` the active one; false when the window manager never does.
  bool Activate(const QString& window) const;
  // Activates `window` and types `keys` (xdotool key names) into it.
  void Key(const QString& window, const QString& keys) const;
  // Closes `window` with Alt+F4 as the user does, pressing it again if the window stays;
  // whether it has gone.
  bool Close(const QString& window) const;
  QString State(const QString& window) const;  // _NET_WM_STATE
  // Whether `window` belongs to another, as a dialog or message box does.
  bool IsTransient(const QString& window) const;
  // Top-left corner of the window's frame on the screen.
  QPoint FramePosition(const QString& window) const;
  // The window with its frame, on the screen.
  QRect FrameGeometry(const QString& window) const;

  // The clipboard's text, or nothing when no one offers it; with `type`, what it offers as
  // that type ("text/html", say; empty when it offers no such type, "TARGETS" lists them).
  std::optional<QByteArray> Clipboard(const QString& type = {}) const;
  // Puts `data` on the clipboard, owned by an xclip process: as text, or offered as the
  // type `type` alone (the files a file manager copied, say).
  void SetClipboard(const QByteArray& data, const QString& type = {}) const;

 private:
  QString display_;
  testing::TempDir runtime_dir_;  // private to the user, as the desktop's runtime folder is
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> window_manager_;
};

// The desktop of this test program, started on first use.
Desktop& TheDesktop();

// The program under test, running on the desktop with its own configuration folder and a
// stand-in for the desktop's document opener that records what it is asked to open.
class Program {
 public:
  explicit Program(QString program_file = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts the program with `args` and waits for its main window.
  void Start(const QStringList& args = {});
  // Starts the program without waiting for a window on the X desktop.
  void Launch(const QStringList& args = {});
  // The folder the starts that follow run in.
  void SetWorkingDirectory(const QString& dir) { working_dir_ = dir; }
  // Sets a variable of the program's environment for the starts that follow.
  void SetEnv(const QString& name, const QString& value) { extra_env_.insert(name, value); }
  // Ends it with "&Ende" (or, failing that, SIGTERM); returns the exit code.
  int End();
  // Ends it with SIGTERM; returns the exit code.
  int Terminate();
  bool Running() const;
  // The most memory the running program has held so far (VmHWM), in KiB; 0 when unknown.
  long PeakMemoryKiB() const;

  const QString& MainWindow() const { return main_window_; }
  // A message box of the program, if one is open.
  std::optional<QString> MessageBox() const;
  // Waits for a message box and answers it with Return; false when none came.
  bool AnswerMessageBox(int timeout_ms = 10000);
  // Waits for a message box and copies its text as a user can (click into it, Ctrl+A,
  // Ctrl+C); the box stays open and the clipboard then holds its text. Nothing when no box
  // came or nothing was copied.
  std::optional<QString> CopyMessageBoxText(int timeout_ms = 10000);

  // Clicks the main window's button 0, 1, 2 or 4.
  void ClickButton(int index) const;
  // The text of the stored settings file ("" when there is none) and its path.
  QString SettingsFile() const;
  QString Setting(const QString& key) const;
  void StoreSetting(const QString& key, const QString& value) const;
  // What the stand-in opener was asked to open, one line per call.
  QStringList Opened() const;

  const testing::TempDir& Config() const { return config_; }

 private:
  QString program_file_;
  testing::TempDir config_;
  testing::TempDir tools_;
  std::unique_ptr<QProcess> process_;
  QProcessEnvironment extra_env_;
  QString working_dir_;
  QString main_window_;
};

// Drags from a window of our own to the main window's drop picture, as a user does with the
// mouse; `args` are paths, or "--text" and a text. Returns the drop action the source saw.
QString DragToPicture(const Program& program, const QStringList& args);

}  // namespace namvoro::e2e
