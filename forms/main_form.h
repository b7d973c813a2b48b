#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collect/name_list.h"
#include "forms/widget_window.h"
#include "platform/platform.h"

class QGroupBox;
class QMimeData;
class QPushButton;
class QTimer;

namespace namvoro {

class DropImage;

// The start-up window: the drop picture and four buttons. A drop on the picture becomes
// clipboard text with one formatted name per line.
class MainForm : public QWidget, public WidgetWindow {
  Q_OBJECT

 public:
  explicit MainForm(QWidget* parent = nullptr);
  ~MainForm() override;

  void Form_Load();
  void Btn_Click(std::int16_t Index);
  // Takes the dropped items to the drop routine (run/drop.h): writes its text to the
  // clipboard with a beep, then shows its messages; data that holds no file list gets a
  // message of its own.
  void Image1_OLEDragDrop(const platform::DataObject& Data);
  // Formats one full path by the options and adds it to the list member of the drop.
  // `relative_to` is the length of the dropped folder's path and its separator for a name
  // found in it, 0 for a dropped item.
  void AddToList(std::string_view name, bool is_folder = false, std::size_t relative_to = 0);

  // Runs a drop with further drops refused until it has ended; "&Ende", closing the window
  // and Escape stop it at its next yield.
  void RunDrop(const platform::DataObject& Data);
  bool DropRunning() const { return drop_running_; }
  // Runs a drop of `data` from the event loop, soon; drops are refused until it has ended.
  void QueueDrop(std::shared_ptr<const platform::DataObject> data);

  // Takes what a later start of the program handed over (see platform/instance_socket.h):
  // its files like a drop, as soon as no drop runs and no dialog waits for the user, and
  // comes to the front. Returns the answer for the later start.
  std::string TakeHandover(const std::vector<std::string>& files, const std::string& token);
  // Takes the files named on the program's own command line like a drop.
  void TakeStartFiles(const std::vector<std::string>& files);

  // The program's main window, as the modules reach it; null when there is none.
  static MainForm* Instance();

  // Shows a failure to store a setting; only the first one while the window lives, that is
  // in a run, so that a store that cannot be written does not bury the user in messages.
  void ReportSettingsError(const platform::PlatformError& error);

  QGroupBox* DropFrame = nullptr;
  DropImage* Image1 = nullptr;
  std::array<QPushButton*, 5> Btn{};  // indices 0, 1, 2 and 4 in use
  // Their text goes to the clipboard in the clipboard's own memory.
  std::array<NameList, 2> Liste{{NameList(false, ClipboardText), NameList(true, ClipboardText)}};

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Memory for the lists' text, which the clipboard takes over.
  static std::unique_ptr<platform::TextBuffer> ClipboardText() {
    return platform::Current().clipboard->NewText();
  }
  void Form_Unload();
  void OnDropped(const QMimeData& data);
  // Files pasted with Ctrl+V are taken like files dropped on the picture.
  void Paste();
  void SetBorder(bool on);
  void RunQueuedDrop();
  // Queues the next handed-over drop when nothing stands in its way, or tries again soon.
  void TakeNextHandover();
  void Gather(const std::vector<std::string>& files);
  void BringToFront(const std::string& token);

  // While a drop runs longer than a moment, the title counts the names and the pointer shows
  // that the program is busy.
  void ShowProgress(std::size_t names);
  void EndProgress();

  bool drop_running_ = false;
  // The drop that QueueDrop() took, until it runs.
  std::shared_ptr<const platform::DataObject> queued_drop_;
  QTimer* drop_timer_ = nullptr;
  // Files that later starts handed over, in the order they came, until their drop is queued.
  std::deque<std::shared_ptr<const platform::DataObject>> handed_over_;
  QTimer* handover_timer_ = nullptr;
  // Files of starts that came moments apart, gathered into one drop: a file manager may
  // start the program once for each part of one selection (Thunar's "Send to" starts it for
  // the files and once more for each folder).
  std::vector<std::string> gathered_;
  QTimer* gather_timer_ = nullptr;
  bool closing_ = false;
  bool showing_progress_ = false;
  bool settings_error_reported_ = false;
};

}  // namespace namvoro
