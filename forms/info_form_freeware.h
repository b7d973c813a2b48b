#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "forms/widget_window.h"

class QFrame;
class QLabel;
class QPushButton;

namespace namvoro {

class ClickableImage;

// The about dialog: program and version, the maker, and links to the update search, a
// support mail and the maker's web site. Modeless; it exists from its showing until it is
// closed.
class InfoFormFreeware : public QWidget, public WidgetWindow {
  Q_OBJECT

 public:
  // The dialog when it is loaded; null otherwise.
  static InfoFormFreeware* Loaded();

  void Form_Load();
  void Btn_Click(std::int16_t Index);
  void Image1_Click();

  ClickableImage* Image1 = nullptr;
  std::array<QLabel*, 1> Label{};
  QFrame* Line1 = nullptr;
  std::array<QPushButton*, 4> Btn{};  // indices 0, 1 and 3 in use

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend void ShowAboutDialogImpl();
  InfoFormFreeware();
};

}  // namespace namvoro

namespace namvoro::ORBSAMMLUNG {

// Shows the about dialog modeless, loading it when it is not loaded; a loaded one is shown
// again and brought to the front.
void ShowAboutDialog();

}  // namespace namvoro::ORBSAMMLUNG
