#include "forms/main_form.h"

#include "forms/main_form_layout.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <new>
#include <optional>
#include <string>

#include "collect/aai.h"
#include "collect/entry_format.h"
#include "collect/walk_notes.h"
#include "forms/accessibility.h"
#include "forms/command_button.h"
#include "forms/drop_image.h"
#include "forms/form_font.h"
#include "forms/info_form_freeware.h"
#include "forms/option_form.h"
#include "forms/pictures.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/options.h"
#include "platform/names.h"
#include "platform/qt_services.h"
#include "program/program.h"
#include "settings/store.h"
#include "shell/help.h"
#include "shell/placement.h"
#include "shell/strings.h"
#include "work/stop.h"

namespace namvoro {

using Module1::OptionFlags;
namespace {

namespace layout = main_form_layout;

QRect TwipsRect(const layout::Rect& r) {
  return platform::TwipsRect(r.left, r.top, r.width, r.height);
}

// A drop that runs longer than this shows its progress, updated at the interval.
constexpr qint64 kProgressAfterMs = 500;
constexpr int kProgressIntervalMs = 250;

// Names added to the list between two yields to the event loop.
constexpr std::size_t kNamesBetweenYields = 16384;

bool On(int flag) {
  return OptionFlags[static_cast<std::size_t>(flag)] != 0;
}

}  // namespace

namespace {
MainForm* g_instance = nullptr;
}  // namespace

MainForm* MainForm::Instance() {
  return g_instance;
}

MainForm::MainForm(QWidget* parent) : QWidget(parent), WidgetWindow(this) {
  InstallAccessibleRoles();
  g_instance = this;
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(FormFont(font()));
  setWindowIcon(pictures::ProgramIcon());
  setFixedSize(platform::TwipsToPixels(layout::kClientWidth),
               platform::TwipsToPixels(layout::kClientHeight));

  DropFrame = new QGroupBox(QStringLiteral("Namen"), this);
  DropFrame->setObjectName(QStringLiteral("DropFrame"));
  DropFrame->setGeometry(TwipsRect(layout::kDropFrame));
  Image1 = new DropImage(DropFrame);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(TwipsRect(layout::kImage1));
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setPixmap(pictures::Draw(QStringLiteral("drop_picture"), QSize(32, 32)));
  Image1->setAccessibleName(QStringLiteral("Dateien und Ordner hierher ziehen"));
  Image1->setAccessibleDescription(QString::fromUtf8(
      "Ziehen Sie Dateien und Ordner auf dieses Bild, oder fügen Sie im Dateimanager kopierte "
      "Dateien mit Strg+V ein: ihre Namen kommen als Liste in die Zwischenablage."));
  SetBorder(false);

  for (const layout::ButtonSpec& row : layout::kButtons) {
    auto* button = new CommandButton(QString::fromUtf8(row.caption), this);
    button->setObjectName(QStringLiteral("Btn%1").arg(row.index));
    button->setGeometry(TwipsRect(row.place));
    button->setAutoDefault(false);
    Btn[static_cast<std::size_t>(row.index)] = button;
    const std::int16_t index = row.index;
    connect(button, &QPushButton::clicked, this, [this, index] { Btn_Click(index); });
  }
  NameButtonsForAccessibility(this);
  // Keyboard order: the buttons top to bottom (the frame takes no focus).
  setTabOrder(Btn[0], Btn[1]);
  setTabOrder(Btn[1], Btn[2]);
  setTabOrder(Btn[2], Btn[4]);

  connect(Image1, &DropImage::Dropped, this, &MainForm::OnDropped);

  progress_timer_ = new QTimer(this);
  progress_timer_->setInterval(kProgressIntervalMs);
  connect(progress_timer_, &QTimer::timeout, this, &MainForm::ShowProgress);
}

MainForm::~MainForm() {
  if (g_instance == this) g_instance = nullptr;
}

void MainForm::Form_Load() {
  setWindowTitle(QString::fromUtf8(kAppTitle));
  ORBSAMMLUNG::RestoreFormPosition(*this);
  Module1::LoadOptions();
  // Without its settings the program lists in formats the user may not have chosen; told now,
  // once, and not first at a click.
  if (const std::optional<platform::PlatformError> failure = SettingsReadFailure()) {
    platform::Current().messages->Show("Die Einstellungen konnten nicht gelesen werden.\r" +
                                           failure->Path() + "\r" + failure->Reason() +
                                           "\rDas Programm arbeitet mit den Standardeinstellungen.",
                                       platform::MsgIcon::kInformation, kAppTitle);
  }
}

void MainForm::Form_Unload() {
  // A window ended before it was ever shown (a signal during a message at the start) has
  // no place on the screen of its own to store.
  if (!isVisible()) return;
  try {
    ORBSAMMLUNG::SaveFormPosition(*this);
  } catch (const platform::PlatformError&) {
    // Quiet: the program is ending, so nothing goes on with the settings, and a message box
    // here would hold up a desktop that ends the program with SIGTERM. The window is centred
    // at the next start; a failing store was reported at the first option click.
  }
}

void MainForm::ReportSettingsError(const platform::PlatformError& error) {
  if (settings_error_reported_) return;
  settings_error_reported_ = true;
  platform::Current().messages->Show(
      "Die Einstellungen konnten nicht gespeichert werden.\r" + error.Path() + "\r" +
          error.Reason() + "\rDas Programm arbeitet mit den gewählten Einstellungen weiter.",
      platform::MsgIcon::kInformation, kAppTitle);
}

void MainForm::closeEvent(QCloseEvent* event) {
  // A running drop stops at its next yield and writes nothing.
  if (drop_running_) RequestStop();
  Form_Unload();
  event->accept();
}

void MainForm::Btn_Click(std::int16_t Index) {
  switch (Index) {
    case 0:
      Module1::FillOptionButtons();
      OptionForm::Loaded()->exec();
      break;
    case 1:
      ORBSAMMLUNG::ShowHelp();
      break;
    case 2:
      ORBSAMMLUNG::ShowAboutDialog();
      break;
    case 4:
      close();
      break;
    default:
      break;
  }
}

void MainForm::SetBorder(bool on) {
  Image1->setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  Image1->setLineWidth(1);
}

void MainForm::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return;
  }
  if (event->key() == Qt::Key_Escape && drop_running_) {
    // Stops the drop like "&Ende" does, but the window stays.
    RequestStop();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainForm::Paste() {
  if (Image1->RefusingDrops()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  OnDropped(*data);
}

void MainForm::OnDropped(const QMimeData& data) {
  // The drag source is answered before the names are collected; the drop's data is kept
  // for the collection, and further drops are refused until it has ended.
  QueueDrop(std::make_shared<platform::DroppedData>(data));
}

void MainForm::QueueDrop(std::shared_ptr<const platform::DataObject> data) {
  Image1->SetRefusingDrops(true);
  QTimer::singleShot(0, this, [this, data] { RunDrop(*data); });
}

void MainForm::RunDrop(const platform::DataObject& Data) {
  drop_running_ = true;
  Image1->SetRefusingDrops(true);
  ClearStop();
  DropNotes().Clear();
  tally_ = DropTally{};
  unshowable_items_.clear();
  took_file_list_ = list_written_ = false;
  std::string failure;  // the message of a drop that ended early, "" when it was stopped
  bool completed = false;
  try {
    Image1_OLEDragDrop(Data);
    completed = true;
  } catch (const WorkStopped&) {
  } catch (const platform::PlatformError& e) {
    failure = "Die Namen konnten nicht gesammelt werden.\r" + e.Path() + "\r" + e.Reason() +
              "\rDie Zwischenablage wurde nicht verändert.";
  } catch (const std::bad_alloc&) {
    failure =
        "Für so viele Namen reicht der Speicher nicht.\rDie Zwischenablage wurde nicht verändert.";
  } catch (const std::exception& e) {
    // Anything else that ends the drop (the sorting library unavailable, say) ends it the
    // same way, rather than leaving the drop's event and ending the program.
    failure = std::string("Die Namen konnten nicht gesammelt werden.\r") + e.what() +
              "\rDie Zwischenablage wurde nicht verändert.";
  }
  EndProgress();
  // However the drop ended, what it collected goes back at once, to the system too: after
  // running out of memory is when memory is scarcest.
  CurrentList().Clear();
  AAI::FoundFiles.Reset();
  AAI::FoundDirs.Reset();
  platform::ReturnFreeMemory();
  if (completed && took_file_list_) {
    ReportDrop();
  } else {
    SetBorder(false);
    if (!failure.empty()) {
      platform::Current().messages->Show(failure, platform::MsgIcon::kInformation, kAppTitle);
    }
  }
  DropNotes().Clear();
  unshowable_items_.clear();
  unshowable_items_.shrink_to_fit();
  drop_running_ = false;
  ClearStop();
  Image1->SetRefusingDrops(false);
}

NameList& MainForm::CurrentList() {
  return Liste[static_cast<std::size_t>(Module1::ListIndex)];
}

void MainForm::StartProgress() {
  drop_clock_.start();
  progress_timer_->start();
}

void MainForm::ShowProgress() {
  if (drop_clock_.elapsed() < kProgressAfterMs) return;
  if (!showing_progress_) {
    showing_progress_ = true;
    setCursor(Qt::BusyCursor);
  }
  // What will be in the list: what the options leave of the expansion running now, too.
  const std::size_t names = CurrentList().ListCount() +
                            (On(kDirNamesOnly) ? 0 : AAI::FoundFiles.UBound()) +
                            (On(kFileNamesOnly) ? 0 : AAI::FoundDirs.UBound());
  setWindowTitle(QString::fromUtf8(kAppTitle) + QString::fromUtf8(" \u2013 ") +
                 QString::fromStdString(GroupThousands(names)) + QStringLiteral(" Namen"));
}

void MainForm::EndProgress() {
  progress_timer_->stop();
  if (!showing_progress_) return;
  showing_progress_ = false;
  unsetCursor();
  setWindowTitle(QString::fromUtf8(kAppTitle));
}

void MainForm::ReportDrop() {
  if (unshowable_items_.size() == 1) ReportUnusableName(unshowable_items_.front());
  std::string text;
  if (list_written_) {
    text = WalkNotesText(DropNotes());
  } else if (!(unshowable_items_.size() == 1 && tally_.items == 1)) {
    // Unless the one name's own message has said it all.
    text = EmptyListText(tally_, DropNotes());
  }
  DropNotes().Clear();
  if (!text.empty()) {
    platform::Current().messages->Show(text, platform::MsgIcon::kInformation, kAppTitle);
  }
}

void MainForm::ReportUnusableName(const std::string& name) {
  platform::Current().messages->Show(
      "Der Verzeichnisname '" + platform::EscapedName(name) +
          "'\renthält ungültige Zeichen und wird daher nicht berücksichtigt.",
      platform::MsgIcon::kNone, kAppTitle);
}

std::optional<int> MainForm::DroppedAttr(const std::string& name) {
  try {
    return platform::Current().files->GetAttr(name);
  } catch (const platform::PlatformError& e) {
    // A file manager that cannot decode a name's bytes sends U+FFFD in their place; such a
    // path names nothing, and it is the name that is at fault.
    if (e.Number() == platform::kErrFileNotFound && platform::HoldsReplacementCharacter(name)) {
      unshowable_items_.push_back(name);
    } else {
      DropNotes().dropped.Add(e.Reason() + ": " + (name.empty() ? "(leerer Name)" : name));
    }
    return std::nullopt;
  }
}

void MainForm::Image1_OLEDragDrop(const platform::DataObject& Data) {
  const platform::Services& services = platform::Current();
  if (!Data.GetFormat(platform::kFormatFileList)) {
    services.messages->Show("Bitte nur Datei- und Verzeichnisnamen in die Liste ziehen.",
                            platform::MsgIcon::kInformation, kAppTitle);
    return;
  }
  took_file_list_ = true;
  Module1::ListIndex = On(kSorted) ? 1 : 0;
  // The whole list has one order, the one chosen when the drop starts.
  CurrentList().SetNaturalOrder(Chosen(kNaturalOrder));
  SetBorder(true);
  StartProgress();
  WalkNotes& notes = DropNotes();
  // One item that cannot be used never costs the others: each is skipped and named in the
  // one message after the list is written.
  for (const std::string& item : Data.Elsewhere()) {
    ++tally_.items;
    notes.dropped.Add("liegt nicht im Dateisystem (Papierkorb, Netzwerk): " + item);
  }
  const int n = Data.FilesCount();
  for (int i = 1; i <= n; ++i) {
    const std::string name = Data.Files(i);
    ++tally_.items;
    std::optional<int> attr;
    if (!platform::ShowableName(name)) {
      unshowable_items_.push_back(name);
    } else if (!(attr = DroppedAttr(name)).has_value()) {
      // Noted, and told after the list is written.
    } else if (*attr & platform::kDirectory) {
      ++tally_.dirs;
      if (!On(kFileNamesOnly)) AddToList(name, true);
      if (On(kExpandDirs)) {
        ++tally_.expanded_dirs;
        AAI::ExpandDirectory(name, -1, 0, Chosen(kHiddenNames));
        tally_.files += AAI::FoundFiles.UBound();
        tally_.dirs += AAI::FoundDirs.UBound();
        // What was found in the folder lies behind its path and one separator.
        const std::size_t inside = name.size() + (name.back() == platform::kPathSeparator ? 0 : 1);
        if (!On(kDirNamesOnly)) AddAllToList(AAI::FoundFiles, false, inside);
        if (!On(kFileNamesOnly)) AddAllToList(AAI::FoundDirs, true, inside);
        // The names are in the list now; the memory goes back before the next folder.
        AAI::FoundFiles.Reset();
        AAI::FoundDirs.Reset();
      }
    } else {
      ++tally_.files;
      if (!On(kDirNamesOnly)) AddToList(name);
    }
    DoEvents();
  }
  // A single such name keeps its own message; several are named together with the rest.
  if (unshowable_items_.size() > 1) {
    for (const std::string& name : unshowable_items_) {
      notes.dropped.Add("ungültige Zeichen im Namen: " + platform::EscapedName(name));
    }
  }
  tally_.file_names_only = On(kFileNamesOnly);
  tally_.dir_names_only = On(kDirNamesOnly);
  if (CurrentList().ListCount() == 0) {
    // Nothing to paste: what the user had on the clipboard stays there.
    SetBorder(false);
    return;
  }
  // The text is written where the clipboard keeps it; a stop while it is written leaves the
  // clipboard as it was.
  NameList::Text text = CurrentList().TakeText();
  services.clipboard->Clear();
  services.clipboard->SetText(std::move(text.memory), text.size);
  services.sound->Beep();
  SetBorder(false);
  list_written_ = true;
}

EntryStyle MainForm::CurrentStyle(bool is_folder, std::size_t relative_to) {
  EntryStyle style;
  // Without the path wins over relative paths.
  style.path = On(kWithoutPath)         ? PathPart::kName
               : Chosen(kRelativePaths) ? PathPart::kRelative
                                        : PathPart::kFull;
  style.relative_to = relative_to;
  style.without_extension = !is_folder && Chosen(kWithoutExtension);
  style.letter_case = On(kUpperCase)   ? LetterCase::kUpper
                      : On(kLowerCase) ? LetterCase::kLower
                                       : LetterCase::kKept;
  style.shell_quoting = Chosen(kShellQuoting);
  style.line_end = Chosen(kLinuxLineEnd) ? LineEnd::kLf : LineEnd::kCrLf;
  return style;
}

void MainForm::AddToList(std::string_view name, bool is_folder, std::size_t relative_to) {
  CurrentList().AddFormatted(name, CurrentStyle(is_folder, relative_to));
}

void MainForm::AddAllToList(const PathArray& found, bool are_folders, std::size_t relative_to) {
  // Each upper bound is read once; a long run of names yields now and then, so the window
  // keeps answering, and options clicked meanwhile apply to the names that follow.
  const std::size_t count = found.UBound();
  EntryStyle style = CurrentStyle(are_folders, relative_to);
  NameList& list = CurrentList();
  for (std::size_t k = 1; k <= count; ++k) {
    list.AddFormatted(found[k], style);
    if (k % kNamesBetweenYields == 0) {
      DoEvents();
      style = CurrentStyle(are_folders, relative_to);
    }
  }
}

}  // namespace namvoro
