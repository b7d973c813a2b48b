#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "forms/widget_window.h"
#include "options/module1.h"
#include "options/option_table.h"

class QGroupBox;
class QRadioButton;

namespace namvoro {

// The options dialog: fourteen option buttons in six frames; every click is saved at once.
// It exists from its first touch until it is closed.
class OptionForm : public QDialog, public WidgetWindow, public platform::OptionDialog {
  Q_OBJECT

 public:
  // The loaded dialog; loads it (running Form_Load) when it is not.
  static OptionForm* Loaded();
  // Whether a dialog is loaded now.
  static bool IsLoaded();

  void Form_Load();
  void Opt_Click(std::int16_t Index);

  bool OptValue(int index) override;
  void SetOptValue(int index, bool value) override;

  std::array<QGroupBox*, kFrameCount> Frame1{};
  std::array<QRadioButton*, kFlagCount> Opt{};

 private:
  OptionForm();
};

}  // namespace namvoro
