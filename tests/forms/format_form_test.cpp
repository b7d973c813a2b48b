// The format dialog, opened from the options dialog and used as the user does: what it shows
// when it opens, what each change stores, its preview, and the keyboard.
#include "forms/format_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/accessibility.h"
#include "forms/option_form.h"
#include "forms/program_forms.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/options.h"
#include "options/output.h"
#include "platform/qt_system.h"
#include "run/preview.h"
#include "tests/support/desktop_font.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace namvoro {
namespace {

constexpr const char* kApp = "Vostrand Software";
constexpr const char* kSection = "Namvoro!";

// What the next start of the program reads for `key` from the file; "-" when nothing is there.
std::string Stored(const char* key) {
  platform::QtSettingsStore next_start;
  return next_start.GetSetting(kApp, kSection, key, "-");
}

// The preview the dialog must show for the choices as they stand; the text box shows every
// line end (CR LF, CR, LF) as a line break and gives it back as LF.
QString ExpectedPreview() {
  return QString::fromStdString(
             PreviewText(Output, Module1::OptionFlags, ChoiceFlags, FormatForm::kPreviewLines))
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The access key of a caption, in lower case; none for a caption without one.
QChar AccessKey(const QString& caption) {
  for (qsizetype i = caption.indexOf('&'); i >= 0 && i + 1 < caption.size();
       i = caption.indexOf('&', i + 2)) {
    if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toLower();
  }
  return {};
}

using testing::DesktopFont;

class FormatFormTest : public ::testing::Test {
 protected:
  FormatFormTest() {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path()));
    fake.UseSettings(&store);
    fake.UseForms(ProgramForms());
  }
  ~FormatFormTest() override {
    if (OptionForm::IsLoaded()) OptionForm::Loaded()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Starts the program with `stored` in its settings file and opens the options dialog.
  OptionForm& OpenOptions(const std::map<std::string, std::string>& stored = {}) {
    for (const auto& [key, value] : stored) store.SaveSetting(kApp, kSection, key, value);
    main_form.Form_Load();
    main_form.show();
    Module1::FillOptionButtons();
    OptionForm& options = *OptionForm::Loaded();
    options.show();
    QApplication::setActiveWindow(&options);
    return options;
  }
  // ... and the format dialog over it, with its button.
  FormatForm& Open(const std::map<std::string, std::string>& stored = {}) {
    OptionForm& options = OpenOptions(stored);
    options.Btn[0]->click();
    auto* form = options.findChild<FormatForm*>();
    EXPECT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    return *form;
  }

  testing::TempDir config;
  platform::QtSettingsStore store;
  testing::FakePlatform fake;
  MainForm main_form;
};

TEST_F(FormatFormTest, OpensOverTheOptionsDialogShowingWhatIsStoredWithoutWriting) {
  const std::map<std::string, std::string> stored{
      {"Format", "template"},     {"Template", "{n}. {name}"}, {"TemplateHeader", "Anfang"},
      {"TemplateFooter", "Ende"}, {"Separator", "\\t"},        {"Summary", "1"},
      {"Include", "*.mp3"},       {"Exclude", ".git;leer"},    {"MaxDepth", "2"},
  };
  OptionForm& options = OpenOptions(stored);
  const std::string file = testing::ReadFile(config.Path() + "/Vostrand Software/Namvoro!.ini");
  options.Btn[0]->click();
  QPointer<FormatForm> form = options.findChild<FormatForm*>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "Namvoro! Format");
  EXPECT_EQ(form->windowModality(), Qt::WindowModal);  // the options dialog waits for it

  EXPECT_EQ(form->FormatList->currentText(), "Eigene Vorlage");
  EXPECT_EQ(form->EntryTemplate->text(), "{n}. {name}");
  EXPECT_EQ(form->TemplateHeader->text(), "Anfang");
  EXPECT_EQ(form->TemplateFooter->text(), "Ende");
  EXPECT_EQ(form->Separator->text(), "\\t");
  EXPECT_TRUE(form->Summary->isChecked());
  EXPECT_EQ(form->Include->text(), "*.mp3");
  EXPECT_EQ(form->Exclude->text(), ".git;leer");
  EXPECT_EQ(form->MaxDepth->value(), 2);
  EXPECT_EQ(form->Preview->toPlainText(), ExpectedPreview());
  EXPECT_TRUE(form->Preview->isReadOnly());
  EXPECT_TRUE(QFontInfo(form->Preview->font()).fixedPitch());
  EXPECT_EQ(testing::ReadFile(config.Path() + "/Vostrand Software/Namvoro!.ini"), file);

  QTest::keyClick(form, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(OptionForm::IsLoaded());  // the options dialog stays
}

TEST_F(FormatFormTest, WithNothingStoredItShowsThePlainListWithoutLimits) {
  FormatForm& form = Open();
  EXPECT_EQ(form.FormatList->currentText(), "Liste");
  EXPECT_EQ(form.EntryTemplate->text(), "{path}");
  EXPECT_EQ(form.Separator->text(), "");
  EXPECT_FALSE(form.Summary->isChecked());
  EXPECT_EQ(form.MaxDepth->text(), "unbegrenzt");
  EXPECT_EQ(form.Preview->toPlainText(), ExpectedPreview());
  EXPECT_TRUE(form.Preview->toPlainText().contains(QStringLiteral("Notizen.txt")));
}

// Each kind of field, changed as the user changes it: stored at once under its own key, the
// option string untouched, and the preview written anew from the changed choices.
TEST_F(FormatFormTest, EveryChangeIsStoredAtOnceAndThePreviewFollows) {
  FormatForm& form = Open();
  const auto type = [](QWidget* field, const char* text) {
    return [field, text] {
      field->setFocus();
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Backspace);
      QTest::keyClicks(field, QString::fromUtf8(text));
    };
  };
  const struct {
    Setting setting;
    std::function<void()> change;
    const char* stored;
  } changes[] = {
      {kFormatSetting, [&] { form.FormatList->setCurrentIndex(1); }, "table"},
      {kFormatSetting, [&] { QTest::keyClick(form.FormatList, Qt::Key_End); }, "template"},
      {kSeparatorSetting, type(form.Separator, ", "), ", "},
      {kTemplateSetting, type(form.EntryTemplate, "{n}: {name}"), "{n}: {name}"},
      {kTemplateHeaderSetting, type(form.TemplateHeader, "Liste:"), "Liste:"},
      {kTemplateFooterSetting, type(form.TemplateFooter, "Ende der Liste"), "Ende der Liste"},
      {kSummarySetting, [&] { form.Summary->click(); }, "1"},
      {kFormatSetting, [&] { form.FormatList->setCurrentIndex(0); }, "list"},
      {kSeparatorSetting, type(form.Separator, "\\t"), "\\t"},
      {kSummarySetting, [&] { form.Summary->click(); }, "0"},
      {kIncludeSetting, type(form.Include, "*.mp3;*.flac"), "*.mp3;*.flac"},
      {kIncludeSetting, type(form.Include, ""), ""},
      {kExcludeSetting, type(form.Exclude, "Musik"), "Musik"},
      {kMaxDepthSetting, [&] { QTest::keyClick(form.MaxDepth, Qt::Key_Up); }, "1"},
      {kMaxDepthSetting, type(form.MaxDepth, "0"), "0"},
  };
  for (const auto& c : changes) {
    const char* key = Key(c.setting).name;
    SCOPED_TRACE(std::string(key) + " " + c.stored);
    const QString before = form.Preview->toPlainText();
    c.change();
    EXPECT_EQ(Stored(key), c.stored);
    EXPECT_EQ(OutputSettingText(Output, c.setting), c.stored);  // and this run goes by it
    EXPECT_EQ(form.Preview->toPlainText(), ExpectedPreview());
    EXPECT_NE(form.Preview->toPlainText(), before);
  }
  EXPECT_EQ(Stored("Options"), "-");
  // A template that is faulty while it is typed is stored as typed; the preview says what is
  // wrong.
  form.FormatList->setCurrentIndex(8);
  type(form.EntryTemplate, "{nam")();
  EXPECT_EQ(Stored("Template"), "{nam");
  EXPECT_EQ(form.Preview->toPlainText(), QString::fromStdString(TemplateFault("{nam")));
  // A sentence, wrapped to the width; a list again keeps its lines whole.
  EXPECT_EQ(form.Preview->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QTest::keyClick(form.EntryTemplate, Qt::Key_E);
  QTest::keyClick(form.EntryTemplate, Qt::Key_BraceRight);
  EXPECT_EQ(Stored("Template"), "{name}");
  EXPECT_EQ(form.Preview->toPlainText(), ExpectedPreview());
  EXPECT_EQ(form.Preview->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(FormatFormTest, TheTemplateFieldsAreOpenForTheOwnTemplateOnly) {
  FormatForm& form = Open();
  ASSERT_EQ(form.FormatList->count(), static_cast<int>(kListFormats.size()));
  const char* captions[] = {"Liste",           "Tabelle",    "CSV",  "Baum",          "Markdown",
                            "Playliste (M3U)", "Datei-URLs", "JSON", "Eigene Vorlage"};
  for (int i = 0; i < form.FormatList->count(); ++i) {
    const bool own = kListFormats[static_cast<std::size_t>(i)].format == ListFormat::kTemplate;
    form.FormatList->setCurrentIndex(i);
    SCOPED_TRACE(captions[i]);
    EXPECT_EQ(form.FormatList->itemText(i), QString::fromUtf8(captions[i]));
    for (QWidget* field :
         {static_cast<QWidget*>(form.EntryTemplate), static_cast<QWidget*>(form.TemplateHeader),
          static_cast<QWidget*>(form.TemplateFooter)}) {
      EXPECT_EQ(field->isEnabled(), own) << field->objectName().toStdString();
    }
    for (QWidget* field :
         {static_cast<QWidget*>(form.Separator), static_cast<QWidget*>(form.Summary),
          static_cast<QWidget*>(form.Include), static_cast<QWidget*>(form.MaxDepth)}) {
      EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
    }
  }
}

// Every control has an access key of its own, its label's or its caption's, and a name that a
// screen reader speaks; the options dialog's new button takes a key that none of its others
// has.
TEST_F(FormatFormTest, AccessKeysAreUniqueAndEveryControlIsNamed) {
  FormatForm& form = Open();
  std::map<QWidget*, QString> caption_of;  // each control, by the caption that names it
  for (QLabel* label : form.findChildren<QLabel*>()) {
    if (label->buddy() != nullptr) caption_of[label->buddy()] = label->text();
  }
  for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    caption_of[button] = button->text();
  }
  const std::vector<QWidget*> controls{form.FormatList,     form.EntryTemplate, form.TemplateHeader,
                                       form.TemplateFooter, form.Separator,     form.Summary,
                                       form.Include,        form.Exclude,       form.MaxDepth,
                                       form.Preview,        form.Btn[0]};
  std::set<QChar> keys;
  for (QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    ASSERT_EQ(caption_of.count(control), 1u);
    const QChar key = AccessKey(caption_of[control]);
    EXPECT_FALSE(key.isNull());
    EXPECT_TRUE(keys.insert(key).second) << QString(key).toStdString();
    QString spoken = WithoutAccessKeys(caption_of[control]);
    if (spoken.endsWith(':')) spoken.chop(1);
    EXPECT_EQ(control->accessibleName(), spoken);
  }
  EXPECT_EQ(form.Separator->accessibleDescription(), "leer = Zeilenende; \\t = Tabulator");
  EXPECT_EQ(keys.size(), caption_of.size());  // no captioned control left out above

  auto* options = qobject_cast<OptionForm*>(form.parentWidget());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->Btn[0]->text(), QString::fromUtf8("&Format…"));
  EXPECT_EQ(options->Btn[0]->accessibleName(), QString::fromUtf8("Format…"));
  // The options dialog's other keys, one a button, none of them "f".
  std::set<QChar> option_keys;
  for (QAbstractButton* button : options->findChildren<QAbstractButton*>()) {
    if (button == options->Btn[0] || button->window() != options) continue;
    option_keys.insert(AccessKey(button->text()));
  }
  EXPECT_EQ(option_keys.size(), 21u);
  EXPECT_EQ(option_keys.count(AccessKey(options->Btn[0]->text())), 0u);
}

// The options dialog's button and every field of the format dialog, reached with the keyboard
// alone: the access keys, Tab in the order of the fields on screen, typing, and Escape.
TEST_F(FormatFormTest, WorksWithTheKeyboardAlone) {
  OptionForm& options = OpenOptions();
  // Tab reaches the button after the last choice.
  QWidget* at = options.ChoiceButton[kLinuxLineEnd];
  at->setFocus();
  QTest::keyClick(at, Qt::Key_Tab);
  EXPECT_TRUE(options.Btn[0]->hasFocus());
  // An access key presses its button as a click shows it, a moment later.
  QTest::keyClick(&options, Qt::Key_F, Qt::AltModifier);
  QPointer<FormatForm> form;
  ASSERT_TRUE(testing::WaitFor([&] {
    QCoreApplication::processEvents();
    form = options.findChild<FormatForm*>();
    return form != nullptr;
  }));
  QApplication::setActiveWindow(form);

  // Whether Tab moves the focus on to `next` (or to the editor inside it).
  const auto tab_reaches = [](QWidget* next) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return next->hasFocus();
  };
  // Without the own template its fields are skipped; with it, they are in the order.
  form->FormatList->setFocus();
  for (QWidget* next :
       std::vector<QWidget*>{form->Separator, form->Summary, form->Include, form->Exclude,
                             form->MaxDepth, form->Preview, form->Btn[0], form->FormatList}) {
    EXPECT_TRUE(tab_reaches(next)) << next->objectName().toStdString();
  }
  QTest::keyClick(form->FormatList, Qt::Key_End);  // "Eigene Vorlage"
  for (QWidget* next : std::vector<QWidget*>{form->EntryTemplate, form->TemplateHeader,
                                             form->TemplateFooter, form->Separator}) {
    EXPECT_TRUE(tab_reaches(next)) << next->objectName().toStdString();
  }

  const struct {
    Qt::Key key;
    QWidget* field;
  } access[] = {
      {Qt::Key_F, form->FormatList},     {Qt::Key_V, form->EntryTemplate},
      {Qt::Key_K, form->TemplateHeader}, {Qt::Key_U, form->TemplateFooter},
      {Qt::Key_T, form->Separator},      {Qt::Key_N, form->Include},
      {Qt::Key_A, form->Exclude},        {Qt::Key_I, form->MaxDepth},
      {Qt::Key_O, form->Preview},        {Qt::Key_Z, form->Summary},
  };
  for (const auto& a : access) {
    QTest::keyClick(form, a.key, Qt::AltModifier);
    EXPECT_TRUE(a.field->hasFocus()) << a.field->objectName().toStdString();
  }
  // Alt+Z both reaches the check box and switches it, as a check box's key does.
  EXPECT_TRUE(testing::WaitFor([&] {
    QCoreApplication::processEvents();
    return form->Summary->isChecked();
  }));
  EXPECT_EQ(Stored("Summary"), "1");
  QTest::keyClick(form, Qt::Key_T, Qt::AltModifier);
  QTest::keyClicks(QApplication::focusWidget(), "; ");
  EXPECT_EQ(Stored("Separator"), "; ");
  // Enter in a field neither closes the dialog nor presses its button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible());

  QTest::keyClick(form, Qt::Key_S, Qt::AltModifier);  // "&Schliessen"
  EXPECT_TRUE(testing::WaitFor([&] {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return form.isNull();
  }));
}

// The dialog grows with the desktop's font as the other windows do, its frames' titles bold
// and its fields regular; up to a large 16-point font a small screen of 1024 × 768 holds it
// whole, with its preview's lines. The options dialog's new button keeps its caption whole.
TEST_F(FormatFormTest, GrowsWithTheDesktopFontAndStaysWholeOnASmallScreen) {
  for (const double points : {9.0, 11.0, 16.0, 20.0}) {
    SCOPED_TRACE(points);
    const DesktopFont desktop(points);
    FormatForm& form = Open();
    QCoreApplication::processEvents();  // the preview sets its scroll bars
    const double scale = std::max(1.0, points / 11);
    if (points <= 16) {
      EXPECT_LE(form.width(), 1024);
      EXPECT_LE(form.height(), 768 - 60);  // a panel and the title bar
    }
    const QFontMetrics preview(form.Preview->font());
    EXPECT_GE(form.Preview->viewport()->height(),
              preview.lineSpacing() * static_cast<int>(FormatForm::kPreviewLines));
    EXPECT_NEAR(form.font().pointSizeF(), 7.5 * scale, 0.01);
    for (const QGroupBox* frame : {form.OutputFrame, form.FilterFrame}) {
      EXPECT_TRUE(frame->font().bold()) << frame->title().toStdString();
    }
    for (const QWidget* field :
         std::vector<QWidget*>{form.FormatList, form.EntryTemplate, form.Separator, form.Summary,
                               form.Include, form.MaxDepth, form.Btn[0]}) {
      EXPECT_FALSE(field->font().bold()) << field->objectName().toStdString();
      EXPECT_NEAR(field->font().pointSizeF(), 7.5 * scale, 0.01);
    }

    const QPushButton* button = qobject_cast<OptionForm*>(form.parentWidget())->Btn[0];
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect area =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    EXPECT_LE(metrics.horizontalAdvance(WithoutAccessKeys(button->text())), area.width());
    EXPECT_LE(metrics.height(), area.height());
    OptionForm::Loaded()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace namvoro
