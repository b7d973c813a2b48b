// The main window's place is stored only from a window that was on the screen.
#include <gtest/gtest.h>

#include "forms/main_form.h"
#include "forms/program_forms.h"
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

}  // namespace
}  // namespace namvoro
