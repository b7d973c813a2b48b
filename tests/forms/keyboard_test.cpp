// The buttons of the main window and of the about dialog, pressed from the keyboard: Enter
// (either key) and Space act on the focused button.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "forms/clickable_image.h"
#include "forms/info_form_freeware.h"
#include "forms/main_form.h"
#include "forms/option_form.h"
#include "forms/program_forms.h"
#include "tests/support/fakes.h"

namespace namvoro {
namespace {

// One way to press a key: a name for the trace, the key code and its modifiers.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
};

// Enter on the keypad comes with KeypadModifier; Return and Space come without modifiers.
constexpr KeyCase kKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},
};

// Presses and releases `key` on `button`, which has the focus, as the keyboard does.
void Press(QPushButton* button, const KeyCase& key) {
  // The events are sent straight to the button, so setting focus here is all the focus the press
  // needs.
  button->setFocus();
  QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers);
  // sendEvent delivers the event at once, so whatever the press causes has finished when Press
  // returns.
  QCoreApplication::sendEvent(button, &press);
  // The release is sent too, because a push button pressed with Space clicks only when the key is
  // released.
  QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers);
  QCoreApplication::sendEvent(button, &release);
}

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() { fake.UseForms(ProgramForms()); }
  ~KeyboardTest() override {
    // Closing a dialog left open and delivering the deferred deletions leaves Loaded() empty for
    // the next test.
    if (InfoFormFreeware* dialog = InfoFormFreeware::Loaded()) dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  testing::FakePlatform fake;
};

TEST_F(KeyboardTest, EnterAndSpacePressTheFocusedButtonOfTheMainWindow) {
  for (const KeyCase& key : kKeys) {
    SCOPED_TRACE(key.name);
    // A new main window is built for each key, because Btn[4] at the end of the loop closes the
    // window.
    MainForm form;
    form.Form_Load();
    form.show();
    // The main window is made the active window before any key is pressed.
    QApplication::setActiveWindow(&form);

    bool options_shown = false;
    // The options dialog is modal, so Press does not return while it is open; this timer runs
    // inside its loop, records whether it is the active modal widget, and closes it so Press can
    // return.
    QTimer::singleShot(0, [&] {
      options_shown = QApplication::activeModalWidget() == OptionForm::Loaded();
      OptionForm::Loaded()->close();
    });
    Press(form.Btn[0], key);  // "&Optionen": modal until closed
    EXPECT_TRUE(options_shown);

    const std::size_t messages = fake.messages.shown.size();
    Press(form.Btn[1], key);  // "&Hilfe": there is no help page beside the fake program
    ASSERT_EQ(fake.messages.shown.size(), messages + 1);
    EXPECT_EQ(fake.messages.shown.back().text,
              "Die Online-Hilfe konnte leider nicht gefunden werden ...");

    Press(form.Btn[2], key);  // "&Info"
    ASSERT_NE(InfoFormFreeware::Loaded(), nullptr);
    EXPECT_TRUE(InfoFormFreeware::Loaded()->isVisible());
    InfoFormFreeware::Loaded()->close();

    Press(form.Btn[4], key);  // "&Ende"
    EXPECT_FALSE(form.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(KeyboardTest, EnterAndSpacePressTheFocusedButtonOfTheAboutDialog) {
  for (const KeyCase& key : kKeys) {
    SCOPED_TRACE(key.name);
    // Calls are cleared for each key, so the checks see only this key's two presses.
    fake.shell.calls.clear();
    ORBSAMMLUNG::ShowAboutDialog();
    InfoFormFreeware* dialog = InfoFormFreeware::Loaded();
    ASSERT_NE(dialog, nullptr);
    Press(dialog->Btn[1], key);
    Press(dialog->Btn[0], key);
    ASSERT_EQ(fake.shell.calls.size(), 2u);
    EXPECT_TRUE(fake.shell.calls[0].file.find("find_update") != std::string::npos);
    EXPECT_TRUE(fake.shell.calls[1].file.starts_with("mailto:"));
    Press(dialog->Btn[3], key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(InfoFormFreeware::Loaded(), nullptr);
  }
}

// The banner is a link in the keyboard order, before the buttons: Enter and Space open the
// maker's site, as a screen reader's press does; Escape closes the dialog.
TEST_F(KeyboardTest, TheAboutDialogsBannerOpensFromTheKeyboardAndEscapeCloses) {
  ORBSAMMLUNG::ShowAboutDialog();
  InfoFormFreeware* dialog = InfoFormFreeware::Loaded();
  ASSERT_NE(dialog, nullptr);
  // hasFocus reports true only for widgets in the active window, so the dialog is made active
  // first.
  QApplication::setActiveWindow(dialog);
  EXPECT_TRUE(dialog->Btn[1]->hasFocus());
  // Backtab from the first button lands on the banner, so the banner comes before the buttons in
  // the focus chain; Tab goes back.
  QTest::keyClick(dialog->Btn[1], Qt::Key_Backtab);
  EXPECT_TRUE(dialog->Image1->hasFocus());
  QTest::keyClick(dialog->Image1, Qt::Key_Tab);
  EXPECT_TRUE(dialog->Btn[1]->hasFocus());
  for (const KeyCase& key : kKeys) {
    SCOPED_TRACE(key.name);
    fake.shell.calls.clear();
    dialog->Image1->setFocus();
    QTest::keyClick(dialog->Image1, static_cast<Qt::Key>(key.key), key.modifiers);
    ASSERT_EQ(fake.shell.calls.size(), 1u);
    EXPECT_EQ(fake.shell.calls[0].file, "www.vostrand.example");
  }
  fake.shell.calls.clear();
  // Return with Ctrl held does not open the site.
  QTest::keyClick(dialog->Image1, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(fake.shell.calls.empty());

  // Assistive tools see the banner as a focusable link with a name, and its press action opens the
  // site just as a click does.
  QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(dialog->Image1);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->role(), QAccessible::Link);
  EXPECT_EQ(banner->text(QAccessible::Name),
            QString::fromUtf8("Website von Vostrand Software öffnen"));
  EXPECT_TRUE(banner->state().focusable);
  ASSERT_NE(banner->actionInterface(), nullptr);
  banner->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(fake.shell.calls.size(), 1u);

  // Escape sent to a button closes the whole dialog.
  QTest::keyClick(dialog->Btn[0], Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(InfoFormFreeware::Loaded(), nullptr);
}

TEST_F(KeyboardTest, EnterWithAModifierOrHeldDownDoesNotPress) {
  ORBSAMMLUNG::ShowAboutDialog();
  InfoFormFreeware* dialog = InfoFormFreeware::Loaded();
  dialog->Btn[1]->setFocus();
  QKeyEvent with_ctrl(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  QCoreApplication::sendEvent(dialog->Btn[1], &with_ctrl);
  // The last argument marks the press as auto-repeated; neither it nor the Ctrl press may click,
  // and no release is sent.
  QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(dialog->Btn[1], &repeated);
  EXPECT_TRUE(fake.shell.calls.empty());
}

}  // namespace
}  // namespace namvoro
