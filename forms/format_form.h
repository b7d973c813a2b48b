#pragma once

#include <QDialog>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "format/list_format.h"
#include "forms/widget_window.h"
#include "settings/keys.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace namvoro {

// The format dialog: how the list is written (format, template, separator, summary line) and
// what the walk leaves out, with a preview of the list that a drop gives with these choices.
// Like the option buttons, every change is stored at once; there is nothing to confirm.
class FormatForm : public QDialog, public WidgetWindow {
  Q_OBJECT

 public:
  // The dialog over `parent` (the options dialog), showing the choices as they stand.
  explicit FormatForm(QWidget* parent);

  void Btn_Click(std::int16_t Index);

  // The preview shows as many lines as a drop of a small folder fills without scrolling.
  static constexpr std::size_t kPreviewLines = 12;

  QGroupBox* OutputFrame = nullptr;  // "Ausgabe": format, template, separator, summary
  QGroupBox* FilterFrame = nullptr;  // "Filter": what the walk lists
  QComboBox* FormatList = nullptr;   // one entry per format, in the order of kListFormats
  QLineEdit* EntryTemplate = nullptr;
  QLineEdit* TemplateHeader = nullptr;
  QLineEdit* TemplateFooter = nullptr;
  QLineEdit* Separator = nullptr;
  QCheckBox* Summary = nullptr;
  QLineEdit* Include = nullptr;
  QLineEdit* Exclude = nullptr;
  QSpinBox* MaxDepth = nullptr;
  QPlainTextEdit* Preview = nullptr;
  std::array<QPushButton*, 1> Btn{};  // 0: "&Schliessen"

 private:
  // Stores `setting` as `change` leaves the output choices, and shows what follows from it.
  void Store(Setting setting, const std::function<void(OutputChoices&)>& change);
  // Enables the template's fields for the template format only, and writes the preview.
  void ShowChoices();

  std::array<QLabel*, 3> template_labels_{};
};

}  // namespace namvoro
