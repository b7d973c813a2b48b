// The options dialog, opened and clicked as the user does.
#include "forms/option_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <array>
#include <filesystem>
#include <set>
#include <vector>

#include "forms/program_forms.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/options.h"
#include "platform/qt_services.h"
#include "platform/qt_system.h"
#include "settings/store.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace namvoro {
namespace {

using Module1::OptionFlags;
const std::string kStored = "Vostrand Software|Namvoro!|Options";

// The next control in the keyboard order, whether or not Tab stops there.
QWidget* NextInOrder(QWidget* widget) {
  QWidget* next = widget->nextInFocusChain();
  while (next != widget && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
  return next;
}

class OptionFormTest : public ::testing::Test {
 protected:
  OptionFormTest() { fake.UseForms(ProgramForms()); }
  ~OptionFormTest() override {
    if (OptionForm::IsLoaded()) CloseDialog();
  }
  // Starts the program's window with `stored` as the stored option string.
  void Start(const char* stored) {
    if (stored != nullptr) fake.settings.values[kStored] = stored;
    main_form.Form_Load();
    main_form.show();
  }
  OptionForm& Open() {
    Module1::FillOptionButtons();
    return *OptionForm::Loaded();
  }
  void CloseDialog() {
    OptionForm::Loaded()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::string Checked(OptionForm& dialog) {
    std::string s;
    for (auto* button : dialog.Opt) s.push_back(button->isChecked() ? '1' : '0');
    return s;
  }

  testing::FakePlatform fake;
  MainForm main_form;
};

TEST_F(OptionFormTest, OpensFilledFromTheFlagsWithoutWritingOrRestacking) {
  Start(nullptr);
  OptionForm& dialog = Open();
  EXPECT_EQ(Checked(dialog), "01010101000110");
  EXPECT_EQ(dialog.windowTitle(), "Namvoro! Optionen");
  EXPECT_EQ(fake.settings.saves, 0);
  EXPECT_TRUE(fake.windowing.window_pos_calls.empty());
}

TEST_F(OptionFormTest, GroupsShowTheHighestFlagOrNoneAndTheFirstClickRebuildsAll) {
  // Upper and lower case both on, nothing on in "Sortierung".
  Start("00010100110110");
  OptionForm& dialog = Open();
  EXPECT_EQ(Checked(dialog), "00010100010110");
  EXPECT_EQ(OptionFlags[8], 1);  // the flags keep what the text gave until a click
  EXPECT_EQ(OptionFlags[9], 1);
  dialog.Opt[3]->click();
  // Only the clicked frame is stored; the others stay as stored, for another window of the
  // program may have stored them.
  EXPECT_EQ(fake.settings.values[kStored], "00010100110110");
  EXPECT_EQ(OptionFlags[8], 0);
  EXPECT_EQ(OptionFlags[9], 1);
}

TEST_F(OptionFormTest, EveryClickSavesTheWholeString) {
  Start(nullptr);
  OptionForm& dialog = Open();
  const struct {
    int index;
    const char* saved;
  } clicks[] = {
      {8, "01010100100110"},   // "&Groß"
      {0, "10010100100110"},   // "&Keine"
      {2, "10100100100110"},   // "Mit komplettem &Pfad"
      {6, "10100010100110"},   // "Datei &und Verz.-Namen"
      {13, "10100010100101"},  // "Verz.-Namen übergeben"
      {13, "10100010100101"},  // the same button again: written again
  };
  int saves = 0;
  for (const auto& click : clicks) {
    dialog.Opt[static_cast<std::size_t>(click.index)]->click();
    EXPECT_EQ(fake.settings.values[kStored], click.saved) << click.index;
    EXPECT_EQ(fake.settings.saves, ++saves);
  }
  EXPECT_EQ(OptionFlags[8], 1);
  EXPECT_EQ(OptionFlags[7], 0);
  EXPECT_TRUE(fake.windowing.window_pos_calls.empty());
}

TEST_F(OptionFormTest, StackingButtonsRestackTheMainWindowBeforeSaving) {
  Start(nullptr);
  OptionForm& dialog = Open();
  std::vector<int> saves_at_restack;
  fake.windowing.on_window_pos = [&] { saves_at_restack.push_back(fake.settings.saves); };
  dialog.Opt[10]->click();
  dialog.Opt[11]->click();
  ASSERT_EQ(fake.windowing.window_pos_calls.size(), 2u);
  EXPECT_EQ(saves_at_restack, (std::vector<int>{0, 1}));
  EXPECT_EQ(fake.windowing.window_pos_calls[0].insert_after, platform::HWND_TOPMOST);
  EXPECT_EQ(fake.windowing.window_pos_calls[1].insert_after, platform::HWND_NOTOPMOST);
  for (const auto& call : fake.windowing.window_pos_calls) {
    EXPECT_EQ(call.hwnd, main_form.hWnd());
  }
  EXPECT_EQ(fake.settings.values[kStored], "01010101000110");
}

TEST_F(OptionFormTest, WithAlwaysOnTopTheDialogOpensTopmostToo) {
  Start("01010101001010");
  ASSERT_EQ(fake.windowing.window_pos_calls.size(), 1u);  // the main window at start
  OptionForm& dialog = Open();
  ASSERT_EQ(fake.windowing.window_pos_calls.size(), 2u);
  EXPECT_EQ(fake.windowing.window_pos_calls[1].hwnd, dialog.hWnd());
  EXPECT_EQ(fake.windowing.window_pos_calls[1].insert_after, platform::HWND_TOPMOST);
  EXPECT_EQ(fake.settings.saves, 0);
}

TEST_F(OptionFormTest, LayoutFontsAndKeyboardOrder) {
  Start(nullptr);
  OptionForm& dialog = Open();
  // The six frames as they were; the choices in a frame across the width below them.
  EXPECT_EQ(dialog.size(), QSize(platform::TwipsToPixels(4845), platform::TwipsToPixels(6255)));
  EXPECT_EQ(dialog.ChoiceFrame->title(), "Erweitert");
  EXPECT_EQ(dialog.ChoiceFrame->geometry(), platform::TwipsRect(60, 4020, 4695, 2175));
  EXPECT_TRUE(dialog.ChoiceFrame->font().bold());
  EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
  EXPECT_FALSE(dialog.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(dialog.Frame1[4]->title(), "Fensterposition");
  EXPECT_EQ(dialog.Frame1[4]->geometry(), platform::TwipsRect(60, 60, 2295, 1095));
  EXPECT_EQ(dialog.Frame1[3]->geometry(), platform::TwipsRect(2460, 2460, 2295, 1455));
  EXPECT_EQ(dialog.Opt[10]->text(), "&Immer oben");
  EXPECT_EQ(dialog.Opt[10]->parentWidget(), dialog.Frame1[4]);
  EXPECT_EQ(dialog.Opt[6]->geometry(), platform::TwipsRect(180, 1020, 1995, 195));
  EXPECT_EQ(dialog.Opt[12]->text(), "Verzeichnisse aufl&ösen");
  for (auto* frame : dialog.Frame1) EXPECT_TRUE(frame->font().bold());
  for (auto* button : dialog.Opt) EXPECT_FALSE(button->font().bold());
  // The keyboard order; Tab itself stops at one button of a frame (see below).
  const int order[] = {11, 10, 0, 1, 5, 4, 6, 3, 2, 13, 12, 7, 8, 9};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    EXPECT_EQ(NextInOrder(dialog.Opt[order[i]]), dialog.Opt[order[i + 1]]) << order[i];
  }
  // After the last option button the choices follow, row by row.
  const QWidget* choices[] = {
      dialog.ChoiceButton[kNaturalOrder], dialog.ChoiceButton[kWithoutExtension],
      dialog.ChoiceButton[kHiddenNames],  dialog.ChoiceButton[kRelativePaths],
      dialog.ChoiceButton[kShellQuoting], dialog.WindowsLineEnd,
      dialog.ChoiceButton[kLinuxLineEnd]};
  QWidget* at = dialog.Opt[9];
  for (const QWidget* next : choices) {
    at = NextInOrder(at);
    EXPECT_EQ(at, next) << next->objectName().toStdString();
  }
  // The choices' access keys clash with no other key of the dialog, nor with each other.
  const auto keys_of = [](const QAbstractButton* button) {
    std::set<QChar> keys;
    const QString text = button->text();
    for (qsizetype i = text.indexOf('&'); i >= 0 && i + 1 < text.size();
         i = text.indexOf('&', i + 2)) {
      keys.insert(text[i + 1].toLower());
    }
    return keys;
  };
  // Every button of the dialog has one access key, and no two share one.
  std::set<QChar> taken;
  std::vector<const QAbstractButton*> buttons(dialog.Opt.begin(), dialog.Opt.end());
  buttons.insert(buttons.end(), dialog.ChoiceButton.begin(), dialog.ChoiceButton.end());
  buttons.push_back(dialog.WindowsLineEnd);
  buttons.push_back(dialog.Btn[0]);
  EXPECT_EQ(buttons.size(), dialog.findChildren<QAbstractButton*>().size());
  for (const auto* button : buttons) {
    const std::set<QChar> keys = keys_of(button);
    ASSERT_EQ(keys.size(), 1u) << button->text().toStdString();
    EXPECT_TRUE(taken.insert(*keys.begin()).second) << button->text().toStdString();
  }
}

// Tab enters each frame at its chosen button, as in any group of radio buttons, and moves
// with the choice; the line-end label names its buttons for screen readers.
TEST_F(OptionFormTest, TabLandsOnTheChosenButtonOfEachFrame) {
  Start("10010100100101");  // "&Keine", "&Ohne Pfad", "&Dateinamen", "&Groß", "&Normal",
                            // "Verz.-Namen &übergeben"
  OptionForm& dialog = Open();
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  const auto tabs_from = [&](QWidget* start, std::size_t count) {
    start->setFocus();
    std::vector<QWidget*> reached;
    for (std::size_t i = 0; i < count; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached.push_back(QApplication::focusWidget());
    }
    return reached;
  };
  EXPECT_EQ(tabs_from(dialog.Opt[11], 6),
            (std::vector<QWidget*>{dialog.Opt[0], dialog.Opt[5], dialog.Opt[3], dialog.Opt[13],
                                   dialog.Opt[8], dialog.ChoiceButton[kNaturalOrder]}));
  EXPECT_EQ(tabs_from(dialog.ChoiceButton[kShellQuoting], 2),
            (std::vector<QWidget*>{dialog.WindowsLineEnd, dialog.Btn[0]}));

  dialog.Opt[1]->click();  // "&Alphabetisch"
  dialog.ChoiceButton[kLinuxLineEnd]->click();
  EXPECT_EQ(tabs_from(dialog.Opt[11], 1), (std::vector<QWidget*>{dialog.Opt[1]}));
  EXPECT_EQ(tabs_from(dialog.ChoiceButton[kShellQuoting], 2),
            (std::vector<QWidget*>{dialog.ChoiceButton[kLinuxLineEnd], dialog.Btn[0]}));

  QAccessibleInterface* label = QAccessible::queryAccessibleInterface(dialog.LineEndLabel);
  ASSERT_NE(label, nullptr);
  const auto labelled = label->relations(QAccessible::Labelled);
  ASSERT_EQ(labelled.size(), 1);
  EXPECT_EQ(labelled[0].first->object(), dialog.WindowsLineEnd);
  for (const QAbstractButton* button :
       {static_cast<QAbstractButton*>(dialog.WindowsLineEnd), dialog.ChoiceButton[kLinuxLineEnd]}) {
    EXPECT_EQ(button->accessibleDescription(), "Zeilenende");
  }
}

// The choices below the six frames: shown as stored when the dialog opens, without a write,
// and each click stores its own key at once.
TEST_F(OptionFormTest, ChoicesOpenAsStoredAndEveryClickStoresItsKey) {
  const std::string base = "Vostrand Software|Namvoro!|";
  fake.settings.values[base + "LineBreak"] = "LF";
  fake.settings.values[base + "HiddenNames"] = "1";
  Start(nullptr);
  OptionForm& dialog = Open();
  const auto shown_in = [](OptionForm& form) {
    std::string s;
    for (auto* button : form.ChoiceButton) s.push_back(button->isChecked() ? '1' : '0');
    return s + (form.WindowsLineEnd->isChecked() ? "W" : "-");
  };
  const auto shown = [&] { return shown_in(dialog); };
  EXPECT_EQ(shown(), "010100-");
  EXPECT_EQ(fake.settings.saves, 0);

  const struct {
    QAbstractButton* button;
    const char* key;
    const char* stored;
    const char* shown;
  } clicks[] = {
      {dialog.ChoiceButton[kNaturalOrder], "NaturalOrder", "1", "110100-"},
      {dialog.WindowsLineEnd, "LineBreak", "CRLF", "100100W"},
      {dialog.ChoiceButton[kLinuxLineEnd], "LineBreak", "LF", "110100-"},
      {dialog.ChoiceButton[kHiddenNames], "HiddenNames", "0", "110000-"},
      {dialog.ChoiceButton[kRelativePaths], "RelativePaths", "1", "111000-"},
      {dialog.ChoiceButton[kWithoutExtension], "WithoutExtension", "1", "111010-"},
      {dialog.ChoiceButton[kShellQuoting], "ShellQuoting", "1", "111011-"},
  };
  int saves = 0;
  for (const auto& click : clicks) {
    click.button->click();
    EXPECT_EQ(fake.settings.values[base + click.key], click.stored) << click.key;
    EXPECT_EQ(fake.settings.saves, ++saves) << click.key;
    EXPECT_EQ(shown(), click.shown) << click.key;
  }
  EXPECT_EQ(fake.settings.values.count(base + "Options"), 0u);  // the option string untouched
  EXPECT_EQ(ChoiceFlags, (std::array<bool, kChoiceCount>{true, true, true, false, true, true}));

  CloseDialog();  // and the next opening shows what was clicked
  EXPECT_EQ(shown_in(Open()), "111011-") << "reopened";
}

TEST_F(OptionFormTest, PlacedBesideTheMainWindowAndLoadedAfreshAtEveryOpening) {
  Start(nullptr);
  main_form.move(100, 80);
  OptionForm* dialog = &Open();
  EXPECT_EQ(dialog->pos(), QPoint(platform::TwipsToPixels(main_form.Left() + 700),
                                  platform::TwipsToPixels(main_form.Top() + 700)));
  dialog->Opt[8]->click();
  CloseDialog();
  EXPECT_FALSE(OptionForm::IsLoaded());

  main_form.move(300, 200);
  dialog = &Open();
  EXPECT_EQ(dialog->pos(), QPoint(platform::TwipsToPixels(main_form.Left() + 700),
                                  platform::TwipsToPixels(main_form.Top() + 700)));
  EXPECT_TRUE(dialog->Opt[8]->isChecked());
}

TEST_F(OptionFormTest, OptionenButtonShowsTheDialogModallyUntilItIsClosed) {
  Start(nullptr);
  bool was_modal = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    was_modal = modal != nullptr && modal == OptionForm::Loaded();
    OptionForm::Loaded()->Opt[9]->click();
    OptionForm::Loaded()->close();
  });
  main_form.Btn[0]->click();  // returns once the dialog is closed
  EXPECT_TRUE(was_modal);
  EXPECT_EQ(fake.settings.values[kStored], "01010100010110");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(OptionForm::IsLoaded());
}

// The real store, with a folder where its file belongs: the start says that the settings
// could not be read, the first click that cannot be saved that it cannot be saved, each
// naming the file and why; later clicks and the end of the run stay quiet.
TEST_F(OptionFormTest, AFailingSaveIsReportedOnceAndTheDialogGoesOn) {
  testing::TempDir config;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path()));
  const std::string ini = config.MakeDir("Vostrand Software/Namvoro!.ini");
  platform::QtSettingsStore store;
  fake.UseSettings(&store);

  Start(nullptr);
  EXPECT_EQ(OptionFlags[1], 1);  // started with the defaults
  OptionForm& dialog = Open();
  dialog.Opt[8]->click();
  dialog.Opt[9]->click();
  EXPECT_EQ(OptionFlags[9], 1);  // the choice holds for this run
  ASSERT_EQ(fake.messages.shown.size(), 2u);
  EXPECT_EQ(fake.messages.shown[0].text,
            "Die Einstellungen konnten nicht gelesen werden.\r" + ini +
                "\rUnter diesem Namen gibt es schon ein Verzeichnis."
                "\rDas Programm arbeitet mit den Standardeinstellungen.");
  EXPECT_EQ(fake.messages.shown[1].text,
            "Die Einstellungen konnten nicht gespeichert werden.\r" + ini +
                "\rUnter diesem Namen gibt es schon ein Verzeichnis."
                "\rDas Programm arbeitet mit den gewählten Einstellungen weiter.");
  for (const testing::Message& message : fake.messages.shown) {
    EXPECT_EQ(message.icon, platform::MsgIcon::kInformation);
    EXPECT_EQ(message.title, "Namvoro!");
  }

  CloseDialog();
  main_form.close();  // the position cannot be saved either
  EXPECT_EQ(fake.messages.shown.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(ini));
}

}  // namespace
}  // namespace namvoro
