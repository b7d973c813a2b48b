#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "forms/widget_window.h"
#include "options/module1.h"
#include "options/option_table.h"

class QAbstractButton;
class QFont;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace namvoro {

// The options dialog: fourteen option buttons in six frames, and the further choices in a
// frame below them; every click is saved at once. It exists from its first touch until it
// is closed.
class OptionForm : public QDialog, public WidgetWindow, public platform::OptionDialog {
  Q_OBJECT

 public:
  // The loaded dialog; loads it (running Form_Load) when it is not.
  static OptionForm* Loaded();
  // Whether a dialog is loaded now.
  static bool IsLoaded();

  void Form_Load();
  void Opt_Click(std::int16_t Index);
  void Choice_Click(int index, bool on);
  void Btn_Click(std::int16_t Index);

  bool OptValue(int index) override;
  void SetOptValue(int index, bool value) override;
  void SetChoiceValue(int index, bool value) override;

  std::array<QGroupBox*, kFrameCount> Frame1{};
  std::array<QRadioButton*, kFlagCount> Opt{};
  QGroupBox* ChoiceFrame = nullptr;
  // One button per choice, checked when the choice is on; for the line end the LF button,
  // with WindowsLineEnd as its counterpart.
  std::array<QAbstractButton*, kChoiceCount> ChoiceButton{};
  QRadioButton* WindowsLineEnd = nullptr;
  QLabel* LineEndLabel = nullptr;
  // 0: "&Format…", which opens the format dialog over this one.
  std::array<QPushButton*, 1> Btn{};

 private:
  OptionForm();
  void MakeChoices(const QFont& frame_font, const QFont& button_font);
  // Lets Tab land on the chosen button of each group of option buttons.
  void TabToChosenButtons();
};

}  // namespace namvoro
