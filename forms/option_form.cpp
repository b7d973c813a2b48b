#include "forms/option_form.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "forms/accessibility.h"
#include "forms/button_row.h"
#include "forms/command_button.h"
#include "forms/form_font.h"
#include "forms/format_form.h"
#include "forms/main_form.h"
#include "options/options.h"
#include "platform/qt_services.h"
#include "program/program.h"
#include "shell/placement.h"

namespace namvoro {
namespace {

QPointer<OptionForm> g_loaded;

QRect PlaceRect(const Place& p) {
  return platform::TwipsRect(p.left, p.top, p.width, p.height);
}

// The button that opens the format dialog, in the choice frame beside "Für die &Shell
// quotieren", whose caption ends well before it; relative to that frame.
constexpr ChoiceSpec kFormatButton{"&Format…", {2580, 1335, 1995, 330}};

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
  setFixedSize(platform::TwipsToPixels(kOptionFormWidth),
               platform::TwipsToPixels(kOptionFormHeight));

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
  MakeChoices(frame_font, button_font);
  const Place& frame = kChoiceFrame.place;
  const Place& place = kFormatButton.place;
  AddButton<CommandButton>(
      this, Btn, &OptionForm::Btn_Click, 0, QString::fromUtf8(kFormatButton.caption),
      PlaceRect({frame.left + place.left, frame.top + place.top, place.width, place.height}));
  NameButtonsForAccessibility(this);
  // The frames take no focus, so the keyboard order is that of the buttons alone; a frame
  // put into the order would drag its buttons along.
  QWidget* previous = nullptr;
  const auto append = [&previous](QWidget* button) {
    if (previous != nullptr) QWidget::setTabOrder(previous, button);
    previous = button;
  };
  for (int index : kOptTabOrder) append(Opt[static_cast<std::size_t>(index)]);
  for (int index : kChoiceTabOrder) {
    if (index == kLinuxLineEnd) append(WindowsLineEnd);
    append(ChoiceButton[static_cast<std::size_t>(index)]);
  }
  append(Btn[0]);
  for (QRadioButton* button : findChildren<QRadioButton*>()) {
    connect(button, &QAbstractButton::toggled, this, &OptionForm::TabToChosenButtons);
  }
  TabToChosenButtons();
}

void OptionForm::TabToChosenButtons() {
  // As in a radio group: Tab enters each frame at its chosen button, or at its first one in
  // the keyboard order while none is chosen; the arrow keys move within the frame.
  QWidget* start = Opt[static_cast<std::size_t>(kOptTabOrder.front())];
  std::vector<QWidget*> entered;  // the frames (parents) whose entry is set
  QWidget* at = start;
  do {
    auto* button = qobject_cast<QRadioButton*>(at);
    if (button != nullptr && button->autoExclusive()) {
      QWidget* group = button->parentWidget();
      const bool first_of_group = std::find(entered.begin(), entered.end(), group) == entered.end();
      bool any_chosen = false;
      for (const QRadioButton* other : group->findChildren<QRadioButton*>()) {
        any_chosen = any_chosen || (other->autoExclusive() && other->isChecked());
      }
      const bool entry = any_chosen ? button->isChecked() : first_of_group;
      if (first_of_group) entered.push_back(group);
      button->setFocusPolicy(entry ? Qt::StrongFocus : Qt::ClickFocus);
    }
    at = at->nextInFocusChain();
  } while (at != start);
}

void OptionForm::MakeChoices(const QFont& frame_font, const QFont& button_font) {
  ChoiceFrame = new QGroupBox(QString::fromUtf8(kChoiceFrame.caption), this);
  ChoiceFrame->setObjectName(QStringLiteral("ChoiceFrame"));
  ChoiceFrame->setGeometry(PlaceRect(kChoiceFrame.place));
  ChoiceFrame->setFont(frame_font);
  const auto place = [&](QWidget* control, const ChoiceSpec& row, const QString& name) {
    control->setObjectName(name);
    control->setGeometry(PlaceRect(row.place));
    control->setFont(button_font);
  };
  for (int i = 0; i < kChoiceCount; ++i) {
    const ChoiceSpec& row = kChoiceButtons[static_cast<std::size_t>(i)];
    QAbstractButton* button = nullptr;
    if (i == kLinuxLineEnd) {
      button = new QRadioButton(QString::fromUtf8(row.caption), ChoiceFrame);
    } else {
      button = new QCheckBox(QString::fromUtf8(row.caption), ChoiceFrame);
    }
    place(button, row, QStringLiteral("Choice%1").arg(i));
    ChoiceButton[static_cast<std::size_t>(i)] = button;
    connect(button, &QAbstractButton::clicked, this, [this, i](bool on) { Choice_Click(i, on); });
  }
  WindowsLineEnd = new QRadioButton(QString::fromUtf8(kWindowsLineEnd.caption), ChoiceFrame);
  place(WindowsLineEnd, kWindowsLineEnd, QStringLiteral("WindowsLineEnd"));
  WindowsLineEnd->setChecked(true);
  connect(WindowsLineEnd, &QAbstractButton::clicked, this,
          [this] { Choice_Click(kLinuxLineEnd, false); });
  LineEndLabel = new QLabel(QString::fromUtf8(kLineEndLabel.caption), ChoiceFrame);
  place(LineEndLabel, kLineEndLabel, QStringLiteral("LineEndLabel"));
  LineEndLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The label names the line-end buttons for assistive tools: it labels the first, and both
  // tell what they choose.
  LineEndLabel->setBuddy(WindowsLineEnd);
  const QString line_end = WithoutAccessKeys(LineEndLabel->text()).chopped(1);
  WindowsLineEnd->setAccessibleDescription(line_end);
  ChoiceButton[static_cast<std::size_t>(kLinuxLineEnd)]->setAccessibleDescription(line_end);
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

void OptionForm::Choice_Click(int index, bool on) {
  try {
    SaveChoice(static_cast<Choice>(index), on);
  } catch (const platform::PlatformError& e) {
    if (MainForm* main_form = MainForm::Instance()) main_form->ReportSettingsError(e);
  }
}

void OptionForm::Btn_Click(std::int16_t Index) {
  if (Index != 0) return;
  // Modal over this dialog; it stores every change itself, and goes when it is closed.
  (new FormatForm(this))->open();
}

void OptionForm::SetChoiceValue(int index, bool value) {
  ChoiceButton.at(static_cast<std::size_t>(index))->setChecked(value);
  if (index == kLinuxLineEnd) WindowsLineEnd->setChecked(!value);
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
