#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/name_list.h"
#include "collect/walk_notes.h"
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
  // The drop pipeline. Throws PlatformError or WorkStopped when the drop ends early; the
  // caller cleans up (see RunDrop).
  void Image1_OLEDragDrop(const platform::DataObject& Data);
  // Formats one full path by the options and adds it to the list member of the drop.
  // `relative_to` is the length of the dropped folder's path and its separator for a name
  // found in it, 0 for a dropped item.
  void AddToList(std::string_view name, bool is_folder = false, std::size_t relative_to = 0);
  // AddToList for every result of an expansion, in index order.
  void AddAllToList(const PathArray& found, bool are_folders, std::size_t relative_to);

  // Processes a drop and handles its failure: message, list emptied, border removed,
  // clipboard untouched.
  void RunDrop(const platform::DataObject& Data);
  bool DropRunning() const { return drop_running_; }
  // Runs a drop of `data` from the event loop, soon; drops are refused until it has ended.
  void QueueDrop(std::shared_ptr<const platform::DataObject> data);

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
  // How the options and choices set now format a name.
  static EntryStyle CurrentStyle(bool is_folder, std::size_t relative_to);
  // The member of Liste that the current drop collects into (ListIndex).
  NameList& CurrentList();
  // The one message after a drop: what its list lacks, if it lacks anything, or why it
  // collected no name; before it, the message of a single dropped name that cannot be shown.
  void ReportDrop();
  // The message for a dropped name that cannot be shown; the drop goes on without it.
  void ReportUnusableName(const std::string& name);
  // Attributes of a dropped path, or nothing when it cannot be used: then it is noted for
  // the message after the drop (a path that names nothing because a program put U+FFFD in
  // place of bytes it could not decode counts as a name that cannot be shown).
  std::optional<int> DroppedAttr(const std::string& name);

  // The title counts the names and the pointer shows that the program is busy while a
  // collection runs longer than a moment.
  void StartProgress();
  void ShowProgress();
  void EndProgress();

  bool drop_running_ = false;
  // Of the running drop: whether it was a list of files, what it met, the dropped names it
  // could not show, and whether it wrote the clipboard.
  bool took_file_list_ = false;
  DropTally tally_;
  std::vector<std::string> unshowable_items_;
  bool list_written_ = false;
  QTimer* progress_timer_ = nullptr;
  QElapsedTimer drop_clock_;
  bool showing_progress_ = false;
  bool settings_error_reported_ = false;
};

}  // namespace namvoro
