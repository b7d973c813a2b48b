#include "forms/option_form.h"

#include <QFont>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>

#include "about/program.h"
#include "forms/accessibility.h"
#include "forms/form_font.h"
#include "forms/main_form.h"
#include "options/options.h"
#include "platform/qt_services.h"
#include "shell/placement.h"

namespace namvoro {
namespace {

QPointer<OptionForm> g_loaded;

QRect PlaceRect(const Place& p) {
  return platform::TwipsRect(p.left, p.top, p.width, p.height);
}

}  // namespace

OptionForm* OptionForm::Loaded() {
  if (g_loaded == nullptr) {
    g_loaded = new OptionForm();
    g_loaded->Form_Load();
  }
  return g_loaded;
}

bool OptionForm::IsLoaded() {
  return g_loaded != nullptr;
}

OptionForm::OptionForm() : QDialog(nullptr), WidgetWindow(this) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(FormFont(font()));
  setFixedSize(platform::TwipsToPixels(4845), platform::TwipsToPixels(3975));

  QFont frame_font = font();
  frame_font.setPointSizeF(DesignPoints(8.25));
  frame_font.setWeight(QFont::Bold);
  // The buttons show in the dialog's own font at regular weight, not in the frame's.
  QFont button_font = font();
  button_font.setWeight(QFont::Normal);
  for (int i = 0; i < kFrameCount; ++i) {
    const auto& row = kFrames[static_cast<std::size_t>(i)];
    auto* frame = new QGroupBox(QString::fromUtf8(row.caption), this);
    frame->setObjectName(QStringLiteral("Frame1_%1").arg(i));
    frame->setGeometry(PlaceRect(row.place));
    frame->setFont(frame_font);
    Frame1[static_cast<std::size_t>(i)] = frame;
  }
  for (int i = 0; i < kFlagCount; ++i) {
    const auto& row = kOpts[static_cast<std::size_t>(i)];
    QGroupBox* frame = Frame1[static_cast<std::size_t>(row.frame)];
    auto* button = new QRadioButton(QString::fromUtf8(row.caption), frame);
    button->setObjectName(QStringLiteral("Opt%1").arg(i));
    button->setGeometry(PlaceRect(row.place));
    button->setFont(button_font);
    Opt[static_cast<std::size_t>(i)] = button;
    const auto index = static_cast<std::int16_t>(i);
    connect(button, &QRadioButton::clicked, this, [this, index] { Opt_Click(index); });
  }
  NameButtonsForAccessibility(this);
  // The frames take no focus, so the keyboard order is that of the buttons alone; a frame
  // put into the order would drag its buttons along.
  QWidget* previous = nullptr;
  for (int index : kOptTabOrder) {
    QWidget* button = Opt[static_cast<std::size_t>(index)];
    if (previous != nullptr) setTabOrder(previous, button);
    previous = button;
  }
}

void OptionForm::Form_Load() {
  if (Module1::OptionFlags[kAlwaysOnTop] != 0) ORBSAMMLUNG::SetTopmost(*this, -1);
  setWindowTitle(QString::fromUtf8(kAppTitle) + QStringLiteral(" Optionen"));
  platform::Window& main_form = *platform::Current().forms.main_form();
  SetTop(main_form.Top() + 700);
  SetLeft(main_form.Left() + 700);
  // Beside a main window pushed to a screen edge the dialog would open off the screen.
  KeepOnScreen(*this, main_form.hWnd());
}

void OptionForm::Opt_Click(std::int16_t Index) {
  try {
    Module1::SaveOptions(Index);
  } catch (const platform::PlatformError& e) {
    if (MainForm* main_form = MainForm::Instance()) main_form->ReportSettingsError(e);
  }
}

bool OptionForm::OptValue(int index) {
  return Opt.at(static_cast<std::size_t>(index))->isChecked();
}

void OptionForm::SetOptValue(int index, bool value) {
  QRadioButton* button = Opt.at(static_cast<std::size_t>(index));
  if (value) {
    // Selecting from code clears the frame's other buttons and counts as a click.
    button->setChecked(true);
    Opt_Click(static_cast<std::int16_t>(index));
  } else {
    // An exclusive button refuses to be cleared; it is cleared with its exclusiveness off.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

}  // namespace namvoro
