// The about dialog and the help button, clicked as the user does.
#include "forms/info_form_freeware.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "forms/clickable_image.h"
#include "forms/main_form.h"
#include "forms/program_forms.h"
#include "platform/posix_file_system.h"
#include "platform/qt_services.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace namvoro {
namespace {

// Fixture with the main window loaded and shown over fake platform services; each test reaches the
// about dialog only through the main window's buttons.
class InfoFormTest : public ::testing::Test {
 protected:
  // The fake gets the program's forms before Form_Load runs, so the main window loads with them
  // already in place.
  InfoFormTest() {
    fake.UseForms(ProgramForms());
    main_form.Form_Load();
    main_form.show();
  }
  ~InfoFormTest() override {
    // A dialog a test leaves open is closed and destroyed here, while main_form still exists, so
    // the next test starts with no loaded dialog.
    if (InfoFormFreeware* dialog = InfoFormFreeware::Loaded()) Close(dialog);
  }
  // Clicking Btn[2] while a dialog is already open returns that same dialog; the later test that
  // compares pointers depends on this.
  InfoFormFreeware* Open() {
    main_form.Btn[2]->click();
    return InfoFormFreeware::Loaded();
  }
  static void Close(InfoFormFreeware* dialog) {
    dialog->close();
    // Delivering posted DeferredDelete events destroys the closed dialog now, so Loaded() reports
    // nullptr before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Declared before main_form, so the fake is built first and destroyed last, and the main window
  // lives wholly inside the fake platform.
  testing::FakePlatform fake;
  MainForm main_form;
};

TEST_F(InfoFormTest, ButtonsAndPictureOpenTheirLinks) {
  InfoFormFreeware* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // modeless
  // The three clicks must happen in this order, because the shell calls are checked against the
  // table below by index.
  dialog->Btn[1]->click();
  dialog->Btn[0]->click();
  emit dialog->Image1->Clicked();
  ASSERT_EQ(fake.shell.calls.size(), 3u);
  const struct {
    const char* file;
    int show_cmd;
  } expected[] = {
      {"www.vostrand.example/?find_update&app=namvoro!&ver=3.0.4&win=6.1.7601", 1},
      {"mailto:support@vostrand.example?subject=Ihre Software Namvoro! (V3.0) unter Linux "
       "6.1.7601",
       1},
      {"www.vostrand.example", 3},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& call = fake.shell.calls[i];
    EXPECT_EQ(call.file, expected[i].file);
    EXPECT_EQ(call.show_cmd, expected[i].show_cmd);
    EXPECT_EQ(call.operation, "Open");
    // Every link opens with the desktop as owner, not the dialog.
    EXPECT_EQ(call.owner, testing::FakeWindowing::kDesktop);
  }
  // Btn[3] closes the dialog; once the deferred deletion is delivered, no dialog is loaded.
  dialog->Btn[3]->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(InfoFormFreeware::Loaded(), nullptr);
}

TEST_F(InfoFormTest, CaptionTextAndLayout) {
  InfoFormFreeware* dialog = Open();
  EXPECT_EQ(dialog->windowTitle(), "Info über Namvoro!");
  EXPECT_TRUE(dialog->Label[0]->text().startsWith(
      QString::fromUtf8("Namvoro! (V3.0) \u2013 für leichtes Dokumentieren")));
  EXPECT_TRUE(dialog->Label[0]->text().contains(QString::fromUtf8(
      "Verzeichnissen.\n\nCopyright \u00a9 2004\u20132026 Vostrand Software.\n\n")));
  // The expected size is given in twips and converted to pixels the way the dialog converts it.
  EXPECT_EQ(dialog->size(), QSize(platform::TwipsToPixels(9390), platform::TwipsToPixels(6360)));
  EXPECT_EQ(dialog->Btn[1]->text(), "Auf Vostrand nach neuer &Version dieser Software suchen");
  EXPECT_EQ(dialog->Btn[0]->text(), "&E-Mail an Vostrand schreiben");
  EXPECT_EQ(dialog->Btn[3]->text(), "&Fenster schliessen");
  // The dialog has no Btn[2]; the button indices used elsewhere are 0, 1 and 3.
  EXPECT_EQ(dialog->Btn[2], nullptr);
  EXPECT_FALSE(dialog->Image1->pixmap().isNull());
  EXPECT_FALSE(dialog->Image1->toolTip().isEmpty());
  EXPECT_EQ(dialog->Image1->cursor().shape(), Qt::BitmapCursor);
  // Focus starts on Btn[1], and Tab goes on to Btn[0] and then to Btn[3].
  EXPECT_EQ(dialog->focusWidget(), dialog->Btn[1]);
  EXPECT_EQ(dialog->Btn[1]->nextInFocusChain(), dialog->Btn[0]);
  EXPECT_EQ(dialog->Btn[0]->nextInFocusChain(), dialog->Btn[3]);
}

// The cases show that a screen narrower than 800 or lower than 600 pixels gets the corner; 800 by
// 600 itself is centred.
TEST_F(InfoFormTest, SmallScreensGetTheCornerOthersTheCentre) {
  const struct {
    double width, height;  // pixels
    bool corner;
  } screens[] = {{640, 480, true},
                 {1024, 480, true},
                 {640, 768, true},
                 {800, 600, false},
                 {1920, 1080, false}};
  for (const auto& screen : screens) {
    // Pixels times 15 gives the twips that the fake windowing and Left/Top work in.
    fake.windowing.screen_width = screen.width * 15;
    fake.windowing.screen_height = screen.height * 15;
    InfoFormFreeware* dialog = Open();
    const double left = dialog->Left();
    const double top = dialog->Top();
    if (screen.corner) {
      EXPECT_EQ(left, 0) << screen.width << "x" << screen.height;
      EXPECT_EQ(top, 0) << screen.width << "x" << screen.height;
    } else {
      // The frame is added when the dialog is shown, after it was placed; the exact arithmetic
      // of the centring is tested on its own.
      EXPECT_NEAR(left, (screen.width * 15 - dialog->Width()) / 2, 45) << screen.width;
      EXPECT_NEAR(top, (screen.height * 15 - dialog->Height()) / 2, 45) << screen.height;
    }
    Close(dialog);
  }
}

TEST_F(InfoFormTest, OpensWholeInTheWorkAreaWhereCornerOrCentreWouldNotBe) {
  enum class Across { kAreaLeft, kCentred };
  enum class Down { kAreaTop, kAreaBottom };
  const struct {
    double screen_width, screen_height;  // pixels
    platform::TwipsArea work_area;       // twips
    Across across;
    Down down;
  } cases[] = {
      // A panel along the top of a small screen: the corner lies under it.
      {640, 480, {0, 450, 640 * 15, 430 * 15}, Across::kAreaLeft, Down::kAreaTop},
      // A work area lower than the dialog: centring overhangs it; the caption stays reachable.
      {1024, 768, {0, 300, 1024 * 15, 350 * 15}, Across::kCentred, Down::kAreaTop},
      // A panel along the bottom that the centred dialog would reach into.
      {800, 600, {0, 0, 800 * 15, 440 * 15}, Across::kCentred, Down::kAreaBottom},
  };
  for (const auto& c : cases) {
    fake.windowing.screen_width = c.screen_width * 15;
    fake.windowing.screen_height = c.screen_height * 15;
    fake.windowing.work_area = c.work_area;
    InfoFormFreeware* dialog = Open();
    // Centring uses the whole screen width, floored to whole twips, not the width of the work
    // area.
    const double left = c.across == Across::kAreaLeft
                            ? c.work_area.left
                            : std::floor((fake.windowing.screen_width - dialog->Width()) / 2);
    // Bottom-aligned top: in the third case, 0 + 6600 - Height() twips.
    const double top = c.down == Down::kAreaTop
                           ? c.work_area.top
                           : c.work_area.top + c.work_area.height - dialog->Height();
    EXPECT_EQ(dialog->Left(), left) << c.screen_width << "x" << c.screen_height;
    EXPECT_EQ(dialog->Top(), top) << c.screen_width << "x" << c.screen_height;
    Close(dialog);
  }
}

TEST_F(InfoFormTest, ASecondInfoShowsTheSameDialogAReopenedOneIsBuiltAfresh) {
  InfoFormFreeware* first = Open();
  fake.system.today = {2027, 1, 1};
  EXPECT_EQ(Open(), first);
  EXPECT_TRUE(first->Label[0]->text().contains(QString::fromUtf8("2004\u20132026")));
  Close(first);
  InfoFormFreeware* second = Open();
  EXPECT_TRUE(second->Label[0]->text().contains(QString::fromUtf8("2004\u20132027")));
}

TEST_F(InfoFormTest, HelpOpensThePageBesideTheProgramOrSaysThereIsNone) {
  // Help lookup goes through the real file system, so the temporary directory beside app_path is
  // what it searches.
  platform::PosixFileSystem real;
  fake.UseFiles(&real);
  testing::TempDir program;
  fake.system.app_path = program.Path() + "/namvoro";
  // At first the program directory has no hilfe/index.htm: the user gets a message and nothing is
  // handed to the shell.
  main_form.Btn[1]->click();
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text,
            "Die Online-Hilfe konnte leider nicht gefunden werden ...");
  EXPECT_TRUE(fake.shell.calls.empty());

  const std::string page = program.MakeFile("hilfe/index.htm", "<html></html>");
  main_form.Btn[1]->click();
  ASSERT_EQ(fake.shell.calls.size(), 1u);
  EXPECT_EQ(fake.shell.calls[0].file, page);
  EXPECT_EQ(fake.shell.calls[0].show_cmd, 1);
  // The fake holds a pointer to the local real; it is cleared before real is destroyed at the end
  // of the test.
  fake.UseFiles(nullptr);
}

}  // namespace
}  // namespace namvoro
