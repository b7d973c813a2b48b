// The main window's place: stored only from a window that was on the screen, and the same
// spot on the screen at any font size.
#include <gtest/gtest.h>

#include <QPoint>
#include <string>

#include "forms/main_form.h"
#include "forms/program_forms.h"
#include "platform/qt_system.h"
#include "tests/support/desktop_font.h"
#include "tests/support/fakes.h"

namespace namvoro {
namespace {

TEST(MainFormPlace, AWindowEndedBeforeItWasShownStoresNoPlace) {
  testing::FakePlatform fake;
  fake.UseForms(ProgramForms());
  {
    MainForm form;
    form.Form_Load();
    form.close();  // a signal during a message at the start
  }
  EXPECT_EQ(fake.settings.saves, 0);

  MainForm form;
  form.Form_Load();
  form.show();
  form.close();
  EXPECT_EQ(fake.settings.saves, 2);  // "_Top" and "_Left"
}

// The place is kept in screen twips, 15 a pixel at 96 dpi, whatever the font: a larger font
// grows the window, never moves it, and session after session stores the place unchanged.
TEST(MainFormPlace, TheStoredPlaceIsTheSameSpotAtEveryFontSize) {
  testing::FakePlatform fake;
  fake.UseForms(ProgramForms());
  platform::QtWindowing windowing;  // the screen as Qt has it: 800 by 600 pixels at 96 dpi
  platform::Services services = platform::Current();
  services.windowing = &windowing;
  platform::Install(services);
  const std::string left = "Vostrand Software|Namvoro!|_Left";
  const std::string top = "Vostrand Software|Namvoro!|_Top";
  fake.settings.values[left] = "6000";
  fake.settings.values[top] = "3000";
  for (const double points : {9.0, 11.0, 14.0, 16.0, 20.0}) {
    const testing::DesktopFont font(points);
    for (int session = 1; session <= 3; ++session) {
      SCOPED_TRACE(std::to_string(points) + " points, session " + std::to_string(session));
      MainForm form;
      form.Form_Load();
      form.show();
      EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(400, 200));
      form.close();
      EXPECT_EQ(fake.settings.values[left], "6000");
      EXPECT_EQ(fake.settings.values[top], "3000");
    }
  }
}

}  // namespace
}  // namespace namvoro
