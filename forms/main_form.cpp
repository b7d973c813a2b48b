#include "forms/main_form.h"

#include "forms/main_form_layout.h"

#include <QApplication>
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
#include <utility>

#include "forms/accessibility.h"
#include "forms/button_row.h"
#include "forms/command_button.h"
#include "forms/drop_image.h"
#include "forms/form_font.h"
#include "forms/info_form_freeware.h"
#include "forms/option_form.h"
#include "forms/pictures.h"
#include "options/module1.h"
#include "options/options.h"
#include "platform/qt_instance_server.h"
#include "platform/qt_services.h"
#include "program/program.h"
#include "run/drop.h"
#include "settings/store.h"
#include "shell/help.h"
#include "shell/placement.h"
#include "shell/strings.h"
#include "work/stop.h"

namespace namvoro {

namespace {

namespace layout = main_form_layout;

QRect TwipsRect(const layout::Rect& r) {
  return platform::TwipsRect(r.left, r.top, r.width, r.height);
}

}  // namespace

namespace {
MainForm* g_instance = nullptr;
// How long the window waits for further starts before it takes the files gathered: starts
// for one selection come within milliseconds of each other, a user's own far later.
constexpr int kGatheringMs = 300;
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
  // On Wayland the desktop shows the icon of the desktop entry that the application id names;
  // a window icon there is drawn only by Qt's own title bar, over this narrow window's title.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    setWindowIcon(pictures::ProgramIcon());
  }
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
    AddButton<CommandButton>(this, Btn, &MainForm::Btn_Click, row.index,
                             QString::fromUtf8(row.caption), TwipsRect(row.place));
  }
  NameButtonsForAccessibility(this);
  // Keyboard order: the buttons top to bottom (the frame takes no focus).
  setTabOrder(Btn[0], Btn[1]);
  setTabOrder(Btn[1], Btn[2]);
  setTabOrder(Btn[2], Btn[4]);

  connect(Image1, &DropImage::Dropped, this, &MainForm::OnDropped);

  // A queued drop runs at the event loop's next turn.
  drop_timer_ = new QTimer(this);
  drop_timer_->setSingleShot(true);
  drop_timer_->setInterval(0);
  connect(drop_timer_, &QTimer::timeout, this, &MainForm::RunQueuedDrop);
  // A handed-over drop waits for a running drop or an open dialog without spinning.
  handover_timer_ = new QTimer(this);
  handover_timer_->setSingleShot(true);
  handover_timer_->setInterval(100);
  connect(handover_timer_, &QTimer::timeout, this, &MainForm::TakeNextHandover);
  gather_timer_ = new QTimer(this);
  gather_timer_->setSingleShot(true);
  gather_timer_->setInterval(kGatheringMs);
  connect(gather_timer_, &QTimer::timeout, this, [this] {
    handed_over_.push_back(std::make_shared<platform::NamedFiles>(std::move(gathered_)));
    gathered_.clear();
    TakeNextHandover();
  });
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
  closing_ = true;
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
  // Text pasted was not dragged: the refusal speaks of pasting, not of the drop's words.
  auto pasted = std::make_shared<platform::DroppedData>(*data);
  if (!pasted->GetFormat(platform::kFormatFileList)) {
    platform::Current().messages->Show("Bitte nur Dateien und Verzeichnisse einfügen.",
                                       platform::MsgIcon::kInformation, kAppTitle);
    return;
  }
  QueueDrop(std::move(pasted));
}

void MainForm::OnDropped(const QMimeData& data) {
  // The drag source is answered before the names are collected; the drop's data is kept
  // for the collection, and further drops are refused until it has ended.
  QueueDrop(std::make_shared<platform::DroppedData>(data));
}

void MainForm::QueueDrop(std::shared_ptr<const platform::DataObject> data) {
  Image1->SetRefusingDrops(true);
  queued_drop_ = std::move(data);
  drop_timer_->start();
}

void MainForm::RunQueuedDrop() {
  const std::shared_ptr<const platform::DataObject> data = std::move(queued_drop_);
  if (data != nullptr) RunDrop(*data);
  TakeNextHandover();
}

std::string MainForm::TakeHandover(const std::vector<std::string>& files,
                                   const std::string& token) {
  if (closing_) {
    return std::string(platform::kHandoverRefused) +
           "Namvoro! wird gerade beendet. Bitte starten Sie es danach noch einmal.\n";
  }
  BringToFront(token);
  Gather(files);
  return std::string(platform::kHandoverTaken);
}

void MainForm::TakeStartFiles(const std::vector<std::string>& files) {
  Gather(files);
}

void MainForm::Gather(const std::vector<std::string>& files) {
  if (files.empty()) return;
  gathered_.insert(gathered_.end(), files.begin(), files.end());
  gather_timer_->start();
}

void MainForm::TakeNextHandover() {
  if (handed_over_.empty() || closing_) return;
  // A drop cannot reach the window while another runs or a dialog waits for the user; the
  // files of a later start wait for the same.
  if (drop_running_ || queued_drop_ != nullptr || QApplication::activeModalWidget() != nullptr) {
    handover_timer_->start();
    return;
  }
  QueueDrop(std::move(handed_over_.front()));
  handed_over_.pop_front();
}

void MainForm::BringToFront(const std::string& token) {
  if (isVisible()) platform::ActivateForLaterStart(*this, token);
}

void MainForm::RunDrop(const platform::DataObject& Data) {
  drop_running_ = true;
  Image1->SetRefusingDrops(true);
  ClearStop();
  Image1_OLEDragDrop(Data);
  drop_running_ = false;
  ClearStop();
  Image1->SetRefusingDrops(false);
}

void MainForm::ShowProgress(std::size_t names) {
  if (!showing_progress_) {
    showing_progress_ = true;
    setCursor(Qt::BusyCursor);
  }
  setWindowTitle(QString::fromUtf8(kAppTitle) + QString::fromUtf8(" \u2013 ") +
                 QString::fromStdString(GroupThousands(names)) +
                 (names == 1 ? QStringLiteral(" Name") : QStringLiteral(" Namen")));
}

void MainForm::EndProgress() {
  if (!showing_progress_) return;
  showing_progress_ = false;
  unsetCursor();
  setWindowTitle(QString::fromUtf8(kAppTitle));
}

void MainForm::Image1_OLEDragDrop(const platform::DataObject& Data) {
  const platform::Services& services = platform::Current();
  if (!Data.GetFormat(platform::kFormatFileList)) {
    services.messages->Show("Bitte nur Datei- und Verzeichnisnamen in die Liste ziehen.",
                            platform::MsgIcon::kInformation, kAppTitle);
    return;
  }
  DropItems items;
  items.elsewhere = Data.Elsewhere();
  const int n = Data.FilesCount();
  items.paths.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) items.paths.push_back(Data.Files(i));

  SetBorder(true);
  DropResult result = Drop(Liste).Run(items, [this](std::size_t names) { ShowProgress(names); });
  EndProgress();
  if (result.text.size != 0) {
    try {
      services.clipboard->Clear();
      services.clipboard->SetText(std::move(result.text.memory), result.text.size, result.html);
      services.sound->Beep();
    } catch (const std::bad_alloc&) {
      result.messages = {{kOutOfMemoryText, platform::MsgIcon::kInformation}};
    }
  }
  SetBorder(false);
  for (const DropMessage& message : result.messages) {
    services.messages->Show(message.text, message.icon, kAppTitle);
  }
}

void MainForm::AddToList(std::string_view name, bool is_folder, std::size_t relative_to) {
  Drop(Liste).AddToList(name, is_folder, relative_to);
}

}  // namespace namvoro
